// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Rules.h"

#include "checker/QuestionBlock.h"

#include "platform/FileSystem.h"
#include "platform/Plural.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>


using platform::CodePoints;
using platform::LineEncoding;
using platform::Utf8FromCodePoints;

namespace checker {

namespace {

// ---------------------------------------------------------------------------------------------
// Pieces of a line

// A control character that the student would see as a gap or a box; a tab shows as white space.
bool IsControl(char32_t c)
{
    // Tabs are left out, so they are never reported as control characters and MarkerName names a
    // tab by its own word.
    return c != '\t' && platform::IsControlCharacter(c);
}

// UTF-8 text without its first character, the marker.
std::string_view AfterMarker(std::string_view text)
{
    // Utf8PrefixLength(text, 1) is the byte length of the first character, so a multi-byte marker
    // such as an en dash is dropped whole.
    return text.substr(platform::Utf8PrefixLength(text, 1));
}

bool IsBlank(std::string_view text)
{
    // An empty text counts as blank, since all_of over an empty range is true; the blank checks
    // therefore cover empty lines too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The dashes Word puts where "-" was typed.
constexpr char32_t kEnDash = U'\u2013';
constexpr char32_t kEmDash = U'\u2014';

// A letter of the Latin, Greek or Cyrillic alphabets, or a digit: a character that a teacher
// writes as the start of the question itself.
bool IsLetterOrDigit(char32_t c)
{
    // ASCII letters and digits come first, as the most common case.
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    // This range is the Latin-1 Supplement and Latin Extended-A and -B letters; × (0xD7) and ÷
    // (0xF7) lie inside it but are signs, not letters.
    if (c >= 0xC0 && c <= 0x24F)
        return c != 0xD7 && c != 0xF7; // the multiplication and division signs
    // Greek runs from 0x386 to 0x3FF and Cyrillic from 0x400 to 0x52F; 0x482 to 0x489, the
    // Cyrillic thousands sign and combining marks, are not letters.
    return (c >= 0x386 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F && !(c >= 0x482 && c <= 0x489));
}

// How a marker character is named in a message.
std::string MarkerName(char32_t marker)
{
    // A space and a tab are named in words, since quoting them would show nothing visible.
    switch (marker) {
    case U' ':
        return "пробела";
    case U'\t':
        return "табуляции";
    default:
        break;
    }
    // Any other control character is named generically instead of being quoted into the message.
    if (IsControl(marker))
        return "управляющего символа";
    return "«" + Utf8FromCodePoints(std::u32string(1, marker)) + "»";
}

const char* EncodingName(LineEncoding encoding)
{
    // Utf8 gets its own name; every other value is named Windows-1251.
    return encoding == LineEncoding::Utf8 ? "UTF-8" : "Windows-1251";
}

// "вопросы 10–15 будут пустыми" or "вопрос 15 будет пустым".
std::string EmptyQuestions(int first)
{
    // A first question of 15 or more gives the singular wording; 10 gives the range "10–15".
    if (first >= quiz::QuestionsPerTest)
        return "вопрос 15 будет пустым";
    return "вопросы " + std::to_string(first) + "–15 будут пустыми";
}

// ---------------------------------------------------------------------------------------------
// The checks of one line

void CheckControlCharacters(int lineNumber, const std::string& text, std::vector<Diagnostic>& out)
{
    // The column counts the characters before the control character and the character itself.
    std::size_t characters = 0;
    // The loop walks bytes; continuation bytes (10xxxxxx) are skipped, so characters counts lead
    // bytes, the characters up to and including the current one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        ++characters;
        char32_t c = 0;
        // A zero result means no control character starts at byte i; IsControl then drops tabs.
        if (platform::ControlCharacterAt(text, i, c) == 0 || !IsControl(c))
            continue;
        // The column is 1-based in characters: in "ab" followed by U+0001 it is 3, whatever the
        // byte lengths of a and b.
        const int column = static_cast<int>(characters);
        // A NUL gets its own message, as a sign of binary data or an encoding the program does not
        // read.
        if (c == 0) {
            out.push_back(DiagnosticAt(lineNumber, Severity::Error,
                "в строке нулевой байт (NUL): такого символа в тексте не бывает, ученик увидит на его месте "
                "пустое место или квадратик; похоже, в файл попали двоичные данные или он сохранён в "
                "кодировке, которую программа не читает. Удалите этот символ или сохраните файл заново как текст",
                column));
        } else {
            char code[16];
            // %04X pads to at least four hex digits, so 0x1B is printed as U+001B.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            out.push_back(DiagnosticAt(lineNumber, Severity::Error,
                std::string("в строке управляющий символ ") + code
                    + ": ученик увидит на его месте пустое место или квадратик. Удалите этот символ",
                column));
        }
        return; // one diagnostic a line is enough to send the teacher there
    }
}

void CheckQuestionLine(int lineNumber, int question, const std::string& text, std::vector<Diagnostic>& out)
{
    // CheckLines skips blank lines, so the text has at least one character and characters[0]
    // exists; 62 code points are the marker, the 60 that Quoted shows and one more so it can tell
    // the text goes on.
    const std::u32string characters = CodePoints(text, 62);
    // A question line that starts like an option line suggests the blocks are shifted by a line.
    if (characters[0] == U'+' || characters[0] == U'-') {
        out.push_back(DiagnosticAt(lineNumber, Severity::Warning,
            "строка вопроса " + std::to_string(question) + " начинается с «" + Utf8FromCodePoints(characters.substr(0, 1))
                + "», как вариант ответа: вероятно, блоки сдвинуты (выше лишняя или недостающая строка), и "
                  "ученик увидит вместо вопроса " + Quoted(characters.substr(1))
                + ". Проверьте, что у каждого вопроса ровно четыре строки"));
    }
    // A letter or digit would be cut off as the marker; a line with nothing after it is left to
    // the empty-text error below, so it gets one message, not two.
    if (IsLetterOrDigit(characters[0]) && !IsBlank(AfterMarker(text))) {
        out.push_back(DiagnosticAt(lineNumber, Severity::Warning,
            "строка вопроса " + std::to_string(question) + " начинается с "
                + (characters[0] < 0x80 && characters[0] >= U'0' && characters[0] <= U'9' ? "цифры " : "буквы ")
                + MarkerName(characters[0])
                + ": программа отбрасывает первый символ строки вопроса, и ученик увидит "
                + Quoted(characters.substr(1))
                + ". Поставьте перед текстом вопроса знак, который можно отбросить, например «?»",
            1));
    }
    // A question line with only its marker, or the marker and blanks, shows nothing but the
    // question's number.
    if (IsBlank(AfterMarker(text))) {
        out.push_back(DiagnosticAt(lineNumber, Severity::Error,
            "у вопроса " + std::to_string(question) + " нет текста после маркера: ученик увидит только «Вопрос №"
                + std::to_string(question)
                + ".». Напишите текст вопроса сразу после первого символа строки (первый символ программа "
                  "отбрасывает)"));
    }
}

void CheckOptionLine(int lineNumber, int question, int option, const std::string& text, std::vector<Diagnostic>& out)
{
    // The same 62 code points as for a question line: marker, 60 shown and one to mark a cut.
    const std::u32string characters = CodePoints(text, 62);
    const std::string which = "вариант " + std::to_string(option) + " вопроса " + std::to_string(question);
    const char32_t marker = characters[0];
    // An en or em dash is read like "-", so the option is still taken as wrong and this is only a
    // warning.
    if (marker == kEnDash || marker == kEmDash) {
        out.push_back(DiagnosticAt(lineNumber, Severity::Warning,
            "строка варианта " + std::to_string(option) + " вопроса " + std::to_string(question)
                + " начинается с тире " + MarkerName(marker)
                + ", которое ставит Word вместо «-»: программа отбросит его как маркер и примет вариант как "
                  "неверный, так же как с «-». Замените тире на «-» (или на «+», если этот вариант верный)",
            1));
    } else if (marker != U'+' && marker != U'-') {
        // Any other marker, a missing "+" included, is an error, since the option silently becomes
        // a wrong one with its first character lost.
        out.push_back(DiagnosticAt(lineNumber, Severity::Error,
            "строка варианта " + std::to_string(option) + " вопроса " + std::to_string(question)
                + " начинается с " + MarkerName(marker)
                + ", а не с «+» или «-»: программа отбросит этот первый символ как маркер, и ученик увидит "
                + Quoted(characters.substr(1))
                + " как неверный вариант. Поставьте в начале строки «+», если вариант верный, или «-», если нет",
            1));
    }
    // The size check guards characters[1]; the warning at column 2 is given only when text follows
    // the blanks, otherwise the empty-option error below covers the line.
    if (characters.size() > 1 && (characters[1] == U' ' || characters[1] == U'\t') && !IsBlank(AfterMarker(text))) {
        out.push_back(DiagnosticAt(lineNumber, Severity::Warning,
            "после маркера " + MarkerName(marker) + " в строке варианта " + std::to_string(option) + " вопроса "
                + std::to_string(question) + " стоит " + (characters[1] == U' ' ? "пробел" : "табуляция")
                + ": ученик увидит вариант сдвинутым вправо: " + Quoted(characters.substr(1))
                + ". Уберите пробелы между маркером и текстом",
            2));
    }
    // An option of only its marker and blanks is shown empty and is an error.
    if (IsBlank(AfterMarker(text))) {
        out.push_back(DiagnosticAt(lineNumber, Severity::Error,
            "у варианта " + std::to_string(option) + " вопроса " + std::to_string(question)
                + " нет текста после маркера: ученик увидит пустой вариант ответа. Напишите текст варианта "
                  "после «+» или «-»"));
    }
}

// The checks of a whole block: its right option and its repeated options.
void CheckBlock(const FileLines& file, int question, std::vector<Diagnostic>& out)
{
    // first is a 0-based index into file.lines, with the options at first+1 to first+3; CheckLines
    // calls this only for complete blocks, so all three are in range.
    const int first = (question - 1) * kLinesPerBlock; // index of the question line
    std::vector<int> plusOptions;
    std::array<std::string, 3> texts;
    for (int option = 1; option <= 3; ++option) {
        const std::string& line = file.lines[first + option].text;
        // Only a '+' byte counts as marked right; a dash or any other marker does not.
        if (!line.empty() && line[0] == '+')
            plusOptions.push_back(option);
        // Texts are compared without the marker and the blanks at their ends, so "-a" and "+ a"
        // count as the same option.
        texts[option - 1] = TrimBlanks(std::string(AfterMarker(line)));
    }
    const std::string number = std::to_string(question);
    if (plusOptions.empty()) {
        // first + 1 is the question line's 1-based number.
        out.push_back(DiagnosticAt(first + 1, Severity::Error,
            "в вопросе " + number
                + " нет верного ответа: ни одна из трёх строк вариантов не начинается с «+», поэтому на этом "
                  "вопросе никто не получит балл. Поставьте «+» в начале строки верного варианта"));
    } else if (plusOptions.size() > 1) {
        // The error is placed on the second "+" option's line, first + 1 + second: for question 2
        // with "+" on options 1 and 3, first is 4 and the line is 8.
        const int second = plusOptions[1];
        out.push_back(DiagnosticAt(first + 1 + second, Severity::Error,
            "в вопросе " + number + " второй вариант с «+» ("
                + (plusOptions.size() > 2 ? std::string("варианты 1, 2 и 3")
                                          : "варианты " + std::to_string(plusOptions[0]) + " и " + std::to_string(second))
                + "): программа засчитает только последний отмеченный, вариант "
                + std::to_string(plusOptions.back())
                + ", а ученик, выбравший другой, балла не получит. Оставьте «+» только у одного варианта, у "
                  "остальных поставьте «-»"));
    }
    // Each option from the second on is compared with the ones before it; empty texts are skipped
    // so blank options are not reported as repeats, and break gives at most one warning an option.
    for (int option = 2; option <= 3; ++option) {
        if (texts[option - 1].empty())
            continue;
        for (int earlier = 1; earlier < option; ++earlier) {
            if (texts[earlier - 1] == texts[option - 1]) {
                out.push_back(DiagnosticAt(first + 1 + option, Severity::Warning,
                    "вариант " + std::to_string(option) + " вопроса " + number + " повторяет вариант "
                        + std::to_string(earlier) + ": ученик увидит два одинаковых ответа "
                        + Quoted(texts[option - 1]) + ". Измените один из них"));
                break;
            }
        }
    }
}

void CheckMissingLines(const FileLines& file, std::vector<Diagnostic>& out)
{
    const int count = static_cast<int>(file.lines.size());
    // With kTestLines lines or more nothing is missing; extra lines are reported elsewhere.
    if (count >= kTestLines)
        return;
    const int complete = count / kLinesPerBlock;
    const int rest = count % kLinesPerBlock;
    std::string text = "в файле " + platform::RussianCount(count, "строка", "строки", "строк")
        + ", а тест читает 60 (15 вопросов по 4 строки): ";
    // With no partial block, everything from the next question on is empty; an empty file gives
    // complete 0 and so questions 1–15.
    if (rest == 0) {
        text += EmptyQuestions(complete + 1) + ": ученик увидит «Вопрос №" + std::to_string(complete + 1)
            + ".» без текста и три пустых варианта, на которых нельзя получить балл";
    } else {
        const int partial = complete + 1;
        text += "у вопроса " + std::to_string(partial) + " ";
        if (rest == 1)
            text += "нет ни одного варианта ответа (ученик увидит три пустых варианта)";
        else if (rest == 2)
            text += "нет вариантов 2 и 3 (ученик увидит их пустыми)";
        else
            text += "нет варианта 3 (ученик увидит его пустым)";
        // A partial question 15 leaves no later questions to mention.
        if (partial < quiz::QuestionsPerTest)
            text += ", а " + EmptyQuestions(partial + 1);
    }
    text += ". Допишите недостающие строки";
    // The error stands at the line after the last one, where the missing text would go.
    out.push_back(DiagnosticAt(count + 1, Severity::Error, std::move(text)));
}

void CheckEncodings(const FileLines& file, std::vector<Diagnostic>& out)
{
    int utf8 = 0;
    int cp1251 = 0;
    int firstUtf8 = 0;
    int firstCp1251 = 0;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        // Misread lines count toward neither encoding; CheckEncoding reports them.
        if (file.lines[i].misread)
            continue;
        const LineEncoding encoding = file.lines[i].encoding;
        // The post-increment test is true only for the first line of each encoding, so that line's
        // number is kept once; lines with any other LineEncoding value count toward neither.
        if (encoding == LineEncoding::Utf8 && utf8++ == 0)
            firstUtf8 = static_cast<int>(i + 1);
        if (encoding == LineEncoding::Windows1251 && cp1251++ == 0)
            firstCp1251 = static_cast<int>(i + 1);
    }
    // Only a mix of the two encodings is reported.
    if (utf8 == 0 || cp1251 == 0)
        return;
    // The rarer encoding is the odd one out; with as many lines of each, the one that starts
    // later is taken to be the one added to the file.
    const bool rarerIsUtf8 = utf8 < cp1251 || (utf8 == cp1251 && firstUtf8 > firstCp1251);
    const LineEncoding rarer = rarerIsUtf8 ? LineEncoding::Utf8 : LineEncoding::Windows1251;
    const LineEncoding usual = rarerIsUtf8 ? LineEncoding::Windows1251 : LineEncoding::Utf8;
    const int rarerCount = rarerIsUtf8 ? utf8 : cp1251;
    // The warning is put at the first line of the rarer encoding and quotes that line: with 3
    // UTF-8 lines and 40 Windows-1251 lines, the first UTF-8 line is shown and "ещё 2" more are
    // counted.
    const int line = rarerIsUtf8 ? firstUtf8 : firstCp1251;
    out.push_back(DiagnosticAt(line, Severity::Warning,
        std::string("строки файла в разных кодировках: ")
            + (rarerCount == 1 ? std::string("эта строка")
                               : "эта и ещё " + platform::RussianCount(rarerCount - 1, "строка", "строки", "строк"))
            + " в " + EncodingName(rarer) + ", остальные с русскими буквами в " + EncodingName(usual)
            + ". Программа читает каждую строку отдельно, и ученик увидит эту строку так: "
            + Quoted(file.lines[line - 1].text)
            + "; если там непонятные буквы, сохраните весь файл заново в одной кодировке"));
}

}

// ---------------------------------------------------------------------------------------------
// Reading

int ReadFileLines(const std::string& path, FileLines& file)
{
    using namespace platform;
    // The output is reset first, so nothing from an earlier file is left in it.
    file = {};
    // The result is discarded so that a code left by an earlier operation is not taken for this
    // file's.
    platform::IOResult();
    TextFile text;
    AssignFile(text, path);
    Reset(text);
    // Each step is checked right after it, and the first nonzero code is returned.
    if (const int code = IOResult())
        return code;
    std::string line;
    for (;;) {
        const bool end = Eof(text);
        if (const int code = IOResult())
            return code;
        if (end)
            break;
        ReadLn(text, line);
        if (const int code = IOResult())
            return code;
        // lineCount counts every line read, not only the ones kept.
        ++file.lineCount;
        // The first kTestLines lines go into lines and the next kTestLines into after, which
        // WithoutLine pulls up; past those only whether any text exists is kept.
        if (file.lineCount <= kTestLines) {
            file.lines.push_back({ line, text.LastLineEncoding() });
            continue;
        }
        const bool blank = IsBlank(line);
        // textAfterTest becomes true for any line after the test that is not blank, however far
        // down.
        file.textAfterTest = file.textAfterTest || !blank;
        if (file.lineCount <= 2 * kTestLines)
            file.after.push_back({ line, text.LastLineEncoding() });
        else
            file.textBeyondAfter = file.textBeyondAfter || !blank;
    }
    CloseFile(text);
    // The last IOResult reports a failure of closing, and 0 on success.
    return IOResult();
}

// ---------------------------------------------------------------------------------------------
// The checks

std::vector<Diagnostic> CheckLines(const FileLines& file)
{
    std::vector<Diagnostic> out;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        const int question = static_cast<int>(i / kLinesPerBlock) + 1;
        const int place = static_cast<int>(i % kLinesPerBlock);
        const std::string& text = file.lines[i].text;
        CheckControlCharacters(lineNumber, text, out);
        if (IsBlank(file.lines[i].text)) {
            out.push_back(DiagnosticAt(lineNumber, Severity::Error,
                std::string(file.lines[i].text.empty() ? "пустая строка" : "строка из одних пробелов")
                    + " внутри теста: программа читает строки подряд по четыре на вопрос, поэтому на её месте "
                      "ученик увидит "
                    + (place == 0 ? "вопрос " + std::to_string(question) + " без текста"
                                  : "пустой вариант " + std::to_string(place) + " вопроса " + std::to_string(question))
                    + ", а все следующие блоки сдвинутся на строку. Удалите эту строку: между блоками пустых "
                      "строк быть не должно"));
            // A blank line skips the line checks, which also ensures CheckQuestionLine and
            // CheckOptionLine get a text with at least one character.
            continue;
        }
        if (place == 0)
            CheckQuestionLine(lineNumber, question, text, out);
        else
            CheckOptionLine(lineNumber, question, place, text, out);
    }
    // Only complete blocks get CheckBlock; a partial last block is covered by CheckMissingLines.
    const int completeBlocks = static_cast<int>(file.lines.size()) / kLinesPerBlock;
    for (int question = 1; question <= completeBlocks; ++question)
        CheckBlock(file, question, out);
    CheckMissingLines(file, out);
    if (file.textAfterTest) {
        // The warning stands at the first line the test does not read.
        out.push_back(DiagnosticAt(kTestLines + 1, Severity::Warning,
            "после 60-й строки есть текст: тест задаёт только 15 вопросов из первых 60 строк и дальше не "
            "читает, так что этих строк ученик не увидит. Удалите их или перенесите нужные вопросы в первые "
            "60 строк вместо других"));
    }
    // The diagnostics come out in the order of the checks; Sorted puts them in the order of the
    // lines.
    CheckEncodings(file, out);
    return out;
}

}

// ---------------------------------------------------------------------------------------------
// A blank line that shifts the test

namespace checker {

FileLines WithoutLine(const FileLines& file, std::size_t index)
{
    // The copy looks as if the line at index had been deleted from the file; an index outside the
    // test gives an unchanged copy.
    FileLines result = file;
    if (index >= result.lines.size())
        return result;
    result.lines.erase(result.lines.begin() + static_cast<std::ptrdiff_t>(index));
    result.lineCount -= 1;
    if (!result.after.empty()) {
        // The first line after the test moves up, so the test keeps its number of lines when the
        // file has enough of them.
        result.lines.push_back(std::move(result.after.front()));
        result.after.erase(result.after.begin());
    }
    // textAfterTest is worked out again from what remains in after, together with textBeyondAfter,
    // because the line that moved up may have been its only text.
    result.textAfterTest = result.textBeyondAfter
        || std::any_of(result.after.begin(), result.after.end(), [](const FileLine& line) { return !IsBlank(line.text); });
    return result;
}

int FirstShiftingBlankLine(const FileLines& file)
{
    // Only the first blank line inside the test is looked at.
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        if (!IsBlank(file.lines[i].text))
            continue;
        // Only a blank line with text after it pushes that text down; blanks at the end of the
        // file shift nothing.
        const auto text = [](const FileLine& line) { return !IsBlank(line.text); };
        const bool textAfter = std::any_of(file.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, file.lines.end(), text)
            || file.textAfterTest;
        // If no text follows the first blank line, none follows any later one either, so -1 is
        // final.
        return textAfter ? static_cast<int>(i) : -1;
    }
    return -1;
}

Diagnostic ShiftDiagnostic(std::size_t index, int hidden)
{
    // The question is that of the blank line: index 9 is in question 3.
    const int question = static_cast<int>(index / kLinesPerBlock) + 1;
    std::string text = "из-за этой строки "
        + (question >= quiz::QuestionsPerTest ? std::string("вопрос 15 сдвинут") : "вопросы " + std::to_string(question) + "–15 сдвинуты")
        + " на одну строку";
    if (hidden > 0) {
        text += "; " + platform::RussianPlural(hidden, "не показано ещё", "не показаны ещё", "не показаны ещё") + " "
            + platform::RussianCount(hidden, "замечание", "замечания", "замечаний")
            + (platform::RussianPlural(hidden, "1", "", "") == "1" ? ", которое следует" : ", которые следуют")
            + " только из этого сдвига (все замечания покажет параметр --all)";
    }
    // The error stands at the blank line itself, 1-based.
    return DiagnosticAt(static_cast<int>(index) + 1, Severity::Error, std::move(text));
}

// ---------------------------------------------------------------------------------------------
// Encodings and line ends that the program misreads

void MarkMisreadLines(FileLines& file, const FileEncoding& found)
{
    // Only as many lines as both lists hold are marked; other lines keep the flag they had.
    for (std::size_t i = 0; i < file.lines.size() && i < found.lines.size(); ++i)
        file.lines[i].misread = IsMisreadEncoding(found.lines[i]);
}

namespace {

const std::string kSaveAdvice = "Сохраните файл в кодировке UTF-8 или Windows-1251 или сделайте его чистую копию: "
                                "pascal-loops-check --convert НОВЫЙ_ФАЙЛ ФАЙЛ";

}

std::vector<Diagnostic> CheckEncoding(const FileEncoding& found)
{
    std::vector<Diagnostic> out;
    if (found.utf16WithoutMark) {
        out.push_back(DiagnosticAt(1, Severity::Error,
            std::string("файл сохранён в UTF-16") + (found.bigEndian ? " (big-endian)" : "")
                + " без метки порядка байтов (BOM): через байт в нём стоят нулевые байты, и программа прочтёт его "
                  "не как текст, так что ученик увидит вместо вопросов непонятные знаки. "
                + kSaveAdvice));
    }
    // Only the lines of the test matter to the pupil; what lies after them is reported as text
    // the test never reads.
    if (found.firstCrOnlyLine > 0 && found.firstCrOnlyLine <= kTestLines) {
        // crOnlyThroughout picks the wording for a file where every line end is a lone CR;
        // otherwise the lone CR line ends are counted from the first of them.
        std::string text = found.crOnlyThroughout
            ? std::string("строки файла разделены одним символом CR (так сохраняли файлы старые редакторы Mac): программа "
                          "не видит в нём конца строки и прочтёт весь файл как одну строку")
            : "с этой строки " + platform::RussianPlural(found.crOnlyCount, "идёт", "идут", "идут") + " "
                + platform::RussianCount(found.crOnlyCount, "конец строки", "конца строки", "концов строк")
                + " из одного символа CR (так сохраняли файлы старые редакторы Mac): программа не видит в нём конца "
                  "строки и склеит такие строки в одну, так что все следующие блоки сдвинутся";
        text += ". Сохраните файл с концами строк Windows (CR LF) или Linux (LF) или сделайте его чистую копию: "
                "pascal-loops-check --convert НОВЫЙ_ФАЙЛ ФАЙЛ";
        // The error stands at the first line ended by a lone CR.
        out.push_back(DiagnosticAt(found.firstCrOnlyLine, Severity::Error, std::move(text)));
    }
    for (const EncodingRun& run : found.misread) {
        // The loop stops at the first run that starts past the test, so no run after it is
        // reported.
        if (run.firstLine > kTestLines)
            break;
        const int more = run.lastLine - run.firstLine;
        const bool whole = found.misread.size() == 1 && run.firstLine <= 1
            && std::all_of(found.lines.begin(), found.lines.end(), [](TextEncoding e) {
                   return e == TextEncoding::Ascii || IsMisreadEncoding(e);
               });
        // The wording follows the run's extent: the whole file, one line when first and last line
        // are the same, or a range such as "строк 4–9".
        std::string where = whole ? std::string("русский текст файла")
            : more == 0          ? std::string("русский текст этой строки")
                                 : "русский текст строк " + std::to_string(run.firstLine) + "–" + std::to_string(run.lastLine);
        out.push_back(DiagnosticAt(run.firstLine, Severity::Error,
            where + " сохранён в кодировке " + EncodingName(run.encoding)
                + ", а программа читает его как Windows-1251, и ученик увидит вместо русских букв другие: "
                + Quoted(run.seen) + " вместо " + Quoted(run.meant) + ". " + kSaveAdvice));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The file's name

namespace {

std::string AsciiLower(std::string text)
{
    // Only ASCII letters are lowered; the bytes of other UTF-8 characters are left as they are.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of(platform::kFolderSeparators);
    // A path without a separator is taken as the name itself.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}

bool IsNearQuestionFileName(const std::string& name)
{
    const std::string lower = AsciiLower(name);
    const std::string wanted = AsciiLower(kQuestionFileName);
    // A near name differs from kQuestionFileName only in the case of ASCII letters, or has ".txt"
    // added in any case; the exact name is never near.
    return name != kQuestionFileName && (lower == wanted || lower == wanted + ".txt");
}

std::vector<Diagnostic> CheckFileName(const std::string& path)
{
    const std::string name = BaseName(path);
    if (!IsNearQuestionFileName(name))
        return {};
    const std::string wanted = kQuestionFileName;
    // A name longer than the wanted one can only be the variant with ".txt" added.
    const bool doubled = name.size() > wanted.size();
    std::string text = doubled
        ? "у файла «" + name + "» двойное расширение «.txt.txt» (Windows прячет известные расширения, и «.txt» "
              "дописалось к имени ещё раз), а программа читает только «" + wanted + "»"
        : "файл называется «" + name + "», а программа читает только «" + wanted
            + "»: на Linux большие и малые буквы в имени файла различаются";
    text += ", так что этого файла она не найдёт и теста не покажет. Переименуйте файл в «" + wanted + "»";
    return { DiagnosticAt(1, Severity::Error, std::move(text)) };
}

std::string NearQuestionFileFor(const std::string& path)
{
    const std::string name = BaseName(path);
    // Only a path with exactly the wanted name is looked at; the names beside it are then searched
    // for near ones.
    if (name != kQuestionFileName)
        return {};
    // The folder keeps its trailing separator and is empty for a bare name.
    const std::string folder = path.substr(0, path.size() - name.size());
    std::vector<std::string> names;
    for (std::string& entry : platform::NamesInFolder(folder)) {
        if (IsNearQuestionFileName(entry))
            names.push_back(std::move(entry));
    }
    // Sorting makes the result the same whatever order the folder lists its names in: the first
    // near name in byte order.
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.front();
}

}
