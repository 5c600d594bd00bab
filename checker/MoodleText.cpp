// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/MoodleText.h"

#include "checker/Report.h"

#include "platform/Encoding.h"
#include "platform/Plural.h"

#include <algorithm>

namespace checker {

std::vector<NumberedLine> SplitImportLines(std::string_view text)
{
    // Only a mark at the very start is removed here; marks inside lines are handled below.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<NumberedLine> lines;
    std::size_t start = 0;
    int number = 1;
    // start < size, so a text ending in a line end gives no empty last line, and an empty text
    // gives no lines at all.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The encoding is judged per line, so a single Windows-1251 line leaves the UTF-8 lines
        // around it untouched.
        const bool utf8 = platform::IsValidUtf8(line);
        NumberedLine numbered { number++, utf8 ? std::string(line) : platform::Cp1251ToUtf8(line), !utf8 };
        if (utf8) {
            // Searched only in UTF-8 lines; in a converted line these bytes were read as
            // Windows-1251 characters.
            for (std::size_t at; (at = numbered.text.find("\xEF\xBB\xBF")) != std::string::npos;) {
                numbered.text.erase(at, 3);
                numbered.markInside = true;
            }
        }
        lines.push_back(std::move(numbered));
        if (end == std::string_view::npos)
            break;
        // CR LF is one line end, so "a\r\nb" gives 2 lines while "a\r\rb" gives 3, the middle one
        // empty.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

void NoteLinesNotInUtf8(const std::vector<NumberedLine>& lines, ImportResult& result)
{
    // Line numbers start at 1, so 0 means no such line has been seen yet.
    int first = 0;
    long long count = 0;
    for (const NumberedLine& line : lines) {
        if (line.notUtf8) {
            first = first ? first : line.number;
            ++count;
        }
    }
    // A single line gets its own wording; several get a count, both at the first such line.
    if (count == 1)
        result.notes.push_back({ first, ImportNote::Kind::LeftOut,
            "файл должен быть в UTF-8, а эта строка не в UTF-8 и прочитана как Windows-1251; сохраните файл в UTF-8" });
    else if (count > 1)
        result.notes.push_back({ first, ImportNote::Kind::LeftOut,
            "файл должен быть в UTF-8, а " + platform::RussianCount(count, "строка", "строки", "строк") + " (первая — эта) не в UTF-8"
                + " и прочитаны как Windows-1251; сохраните файл в UTF-8" });
    int firstMark = 0;
    long long marks = 0;
    for (const NumberedLine& line : lines) {
        if (line.markInside) {
            firstMark = firstMark ? firstMark : line.number;
            ++marks;
        }
    }
    // All byte-order marks give one note at the first marked line, with the count added when there
    // are more.
    if (marks > 0)
        result.notes.push_back({ firstMark, ImportNote::Kind::LeftOut,
            "внутри файла стоит метка порядка байтов (U+FEFF; так бывает, когда склеены два файла из Блокнота)"
                + std::string(marks > 1 ? " — в " + platform::RussianCount(marks, "строке", "строках", "строках") + ", первая — эта" : "")
                + ": её не видно, и она отброшена" });
}

namespace {

// The words of a note without what it quotes, by which notes that say the same are known.
std::string NoteWords(const std::string& text)
{
    // Quoted text is dropped and only an outer "«»" is kept: "нет «a» и «b»" gives "нет «» и «»".
    // The depth count makes nested quotes one, and a stray "»" cannot drive it below 0.
    std::string words;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "«" and "»" are two bytes each in UTF-8, hence the ++i after each match.
        if (text.compare(i, 2, "«") == 0) {
            if (depth++ == 0)
                words += "«»";
            ++i;
        } else if (text.compare(i, 2, "»") == 0) {
            depth = std::max(depth - 1, 0);
            ++i;
        } else if (depth == 0) {
            words += text[i];
        }
    }
    return words;
}

}

void GroupRepeatedNotes(ImportResult& result)
{
    constexpr std::size_t kLinesShown = 3;
    std::vector<ImportNote> grouped;
    std::vector<std::vector<int>> moreLines; // for each grouped note, the lines of its repeats
    for (ImportNote& note : result.notes) {
        // same equal to grouped.size() means no match; only notes of kind LeftOut are merged, all
        // others are kept each on its own.
        std::size_t same = grouped.size();
        if (note.kind == ImportNote::Kind::LeftOut) {
            for (std::size_t i = 0; i < grouped.size(); ++i) {
                // Each note is compared with every earlier kept LeftOut note, so the first note of
                // a kind keeps its place, line and quoted text.
                if (grouped[i].kind == ImportNote::Kind::LeftOut && NoteWords(grouped[i].text) == NoteWords(note.text)) {
                    same = i;
                    break;
                }
            }
        }
        if (same < grouped.size()) {
            // A repeat leaves only its line; its own quoted text is dropped.
            moreLines[same].push_back(note.line);
            continue;
        }
        grouped.push_back(std::move(note));
        moreLines.emplace_back();
    }
    for (std::size_t i = 0; i < grouped.size(); ++i) {
        const std::vector<int>& more = moreLines[i];
        if (more.empty())
            continue;
        std::string lines;
        // At most three lines are listed: repeats at 10, 20, 30, 40 and 50 give "10, 20, 30 и
        // далее", with the count still 5.
        for (std::size_t k = 0; k < more.size() && k < kLinesShown; ++k)
            lines += (k ? ", " : "") + std::to_string(more[k]);
        if (more.size() > kLinesShown)
            lines += " и далее";
        grouped[i].text += "; то же ещё в " + platform::RussianCount(static_cast<long long>(more.size()), "вопросе", "вопросах", "вопросах")
            + " (" + platform::RussianPlural(static_cast<long long>(more.size()), "строка", "строки", "строки") + " " + lines + ")";
    }
    // The kept notes replace the list, including those moved from, in their first order.
    result.notes = std::move(grouped);
}

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string CollapseBlanks(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        // Only space, tab, LF and CR count as blanks here; a non-breaking space is kept.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        // A space is added only before the next non-blank and never at the start, so "  a \n b "
        // gives "a b".
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string QuoteForNote(const std::string& text)
{
    constexpr std::size_t kShown = 40;
    const std::size_t prefix = platform::Utf8PrefixLength(text, kShown);
    // "…" is added only when the prefix is shorter than the text.
    return "«" + text.substr(0, prefix) + (prefix < text.size() ? "…»" : "»");
}

}
