// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/MoodleText.h"

#include "checker/Report.h"

#include "platform/Encoding.h"
#include "platform/Plural.h"

namespace checker {

std::vector<NumberedLine> SplitImportLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<NumberedLine> lines;
    std::size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const bool utf8 = platform::IsValidUtf8(line);
        lines.push_back({ number++, utf8 ? std::string(line) : platform::Cp1251ToUtf8(line), !utf8 });
        if (end == std::string_view::npos)
            break;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

void NoteLinesNotInUtf8(const std::vector<NumberedLine>& lines, ImportResult& result)
{
    int first = 0;
    long long count = 0;
    for (const NumberedLine& line : lines) {
        if (line.notUtf8) {
            first = first ? first : line.number;
            ++count;
        }
    }
    if (count == 1)
        result.notes.push_back({ first, ImportNote::Kind::LeftOut,
            "файл должен быть в UTF-8, а эта строка не в UTF-8 и прочитана как Windows-1251; сохраните файл в UTF-8" });
    else if (count > 1)
        result.notes.push_back({ first, ImportNote::Kind::LeftOut,
            "файл должен быть в UTF-8, а " + platform::RussianCount(count, "строка", "строки", "строк") + " (первая — эта) не в UTF-8"
                + " и прочитаны как Windows-1251; сохраните файл в UTF-8" });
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
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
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
    return "«" + text.substr(0, prefix) + (prefix < text.size() ? "…»" : "»");
}

}
