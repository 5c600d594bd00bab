// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Report.h"

#include "platform/FileSystem.h"
#include "platform/InOutError.h"
#include "platform/Plural.h"
#include "platform/SystemError.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace checker {

Diagnostic DiagnosticAt(int line, Severity severity, std::string text, int column)
{
    // The braces fill the fields in declaration order (line, column, severity, text), so column
    // goes second even though it is the last parameter.
    return { line, column, severity, std::move(text) };
}

std::vector<Diagnostic> Sorted(std::vector<Diagnostic> diagnostics)
{
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
        [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return diagnostics;
}

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic)
{
    // A diagnostic of the whole file has no line.
    std::string result = file + ":" + (diagnostic.line > 0 ? std::to_string(diagnostic.line) + ":" : std::string());
    if (diagnostic.column > 0)
        result += std::to_string(diagnostic.column) + ":";
    // The leading space separates the severity word from the colon of the position.
    result += diagnostic.severity == Severity::Error ? " ошибка: " : " предупреждение: ";
    return result + diagnostic.text;
}

// The rule of the Russian word forms is the platform's, which the teacher's reader of the class
// journal follows too.
std::string Quoted(std::u32string_view text, std::size_t limit)
{
    // substr clamps a limit past the end, so a short text is taken whole.
    std::u32string shown(text.substr(0, limit));
    for (char32_t& c : shown) {
        if (platform::IsControlCharacter(c))
            c = c == '\t' ? U' ' : U'?';
    }
    std::string result = "«" + platform::Utf8FromCodePoints(shown);
    // The ellipsis appears only when the text is longer than limit, which is why the UTF-8
    // overload decodes one code point more than it shows.
    if (text.size() > limit)
        result += "…";
    return result + "»";
}

std::string Quoted(std::string_view text, std::size_t limit)
{
    // Asking for limit + 1 code points is enough for the other overload to see that the text goes
    // on, without decoding a long line whole.
    return Quoted(platform::CodePoints(text, limit + 1), limit);
}

std::string CutAfter(const std::string& text, std::size_t shown)
{
    const std::u32string characters = platform::CodePoints(text, shown);
    // take is at most shown; a text shorter than shown is taken to its end.
    const std::size_t take = std::min<std::size_t>(shown, characters.size());
    // At most thirty characters are kept, ending at take: with shown 100 the tail is characters 70
    // to 99, and from > 0 puts "…" before it.
    const std::size_t from = take > 30 ? take - 30 : 0;
    std::u32string tail = characters.substr(from, take - from);
    for (char32_t& c : tail) {
        // Every control character, tab included, becomes a space here, and trailing spaces are
        // then dropped so the closing quote follows the last visible character.
        if (platform::IsControlCharacter(c))
            c = U' ';
    }
    while (!tail.empty() && tail.back() == U' ')
        tail.pop_back();
    return "«" + std::string(from > 0 ? "…" : "") + platform::Utf8FromCodePoints(tail) + "»";
}

namespace {

// "Итого: 2 ошибки, 1 предупреждение."
std::string Totals(int errors, int warnings)
{
    return "Итого: " + platform::RussianCount(errors, "ошибка", "ошибки", "ошибок") + ", "
        + platform::RussianCount(warnings, "предупреждение", "предупреждения", "предупреждений") + ".";
}

}

std::string SummaryLine(const std::string& file, int errors, int warnings)
{
    // With no errors and no warnings the line says the file is ready; otherwise it gives the
    // totals and advice depending on whether any error was found.
    if (errors == 0 && warnings == 0)
        return "Файл " + file + " готов к тесту: ошибок и предупреждений нет.";
    std::string line = Totals(errors, warnings);
    if (errors > 0)
        line += " Исправьте ошибки, иначе тест пройдёт неправильно.";
    else
        line += " Тест пройдёт, но проверьте предупреждения.";
    return line;
}

std::string NameSummaryLine(const std::string& file, const std::string& wanted, int errors, int warnings)
{
    // The file is called not ready whatever the counts, because the program will not find it by
    // its name.
    return Totals(errors, warnings) + " Файл " + file + " не готов к тесту: программа ищет «" + wanted
        + "» и его не найдёт. Переименуйте его в «" + wanted + "».";
}

std::string FormatAdvice(const std::string& file, int line, const std::string& text)
{
    // The position follows the scheme of FormatDiagnostic, without a column.
    return file + ":" + (line > 0 ? std::to_string(line) + ":" : std::string()) + " совет: " + text;
}

std::string AdviceLine(int count)
{
    return "О самом тесте: " + platform::RussianCount(count, "совет", "совета", "советов")
        + " (на готовность файла и код завершения не влияют).";
}

std::string FormatMend(const std::string& file, int line, const std::string& text)
{
    // The line number is always written, even when it is 0.
    return file + ":" + std::to_string(line) + ": исправлено: " + text;
}

std::string ExportAfterCheckLine(const std::string& file, int errors, int warnings)
{
    std::string found;
    // A zero count is left out, and two counts are joined with " и "; with both at zero, found
    // stays empty.
    if (errors > 0)
        found = platform::RussianCount(errors, "ошибка", "ошибки", "ошибок");
    if (warnings > 0)
        found += (found.empty() ? "" : " и ") + platform::RussianCount(warnings, "предупреждение", "предупреждения", "предупреждений");
    return "В файле " + file + " " + found + " (выше): в Moodle уйдут вопросы такими, какими их прочтёт программа, "
        + "со всем, о чём сказано. Лучше сначала исправьте файл.";
}

std::string NotWrittenLine(const std::string& file, int errors, int warnings)
{
    return Totals(errors, warnings) + " Файл " + file + " не записан.";
}

std::string ReadFailureReason(const std::string& path, int code)
{
    // Access is denied for a name that is no regular file as well; the name itself says which.
    if (code == platform::kAccessDenied) {
        // KindOf tells whether the name is a folder or another non-regular entry; a regular file,
        // or any other kind, falls through to the reader's wording of the code.
        const platform::NameKind kind = platform::KindOf(path);
        if (kind == platform::NameKind::Folder)
            return "это папка, а не файл";
        if (kind == platform::NameKind::Other)
            return "это не обычный файл";
    }
    return platform::InOutErrorReason(code);
}

std::string WriteFailureReason(int error)
{
    // A refusal is said of the writing; every other failure in the platform's words.
    if (error == EACCES || error == EPERM)
        return "нет прав на запись";
    // ENOENT on writing is taken as a missing folder on the path.
    if (error == ENOENT)
        return "нет такой папки";
    return platform::ErrorReason(error);
}

}
