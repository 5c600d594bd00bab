// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/MoodleText.h"

#include "platform/Encoding.h"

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
        if (end == std::string_view::npos) {
            lines.push_back({ number, std::string(text.substr(start)) });
            break;
        }
        lines.push_back({ number++, std::string(text.substr(start, end - start)) });
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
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
