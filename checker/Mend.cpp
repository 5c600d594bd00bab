// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Mend.h"

#include "checker/Report.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace checker {

namespace {

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool IsLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'Ѐ' && c <= U'ӿ');
}

// The first character of a line and its length in bytes; 0 for an empty line.
char32_t FirstCharacter(const std::string& line, std::size_t& length)
{
    const std::u32string first = platform::CodePoints(line, 1);
    if (first.empty()) {
        length = 0;
        return 0;
    }
    std::string utf8;
    platform::AppendUtf8(first[0], utf8);
    length = utf8.size();
    return first[0];
}

// Takes out the blanks right after the marker; gives how many there were.
std::size_t DropBlanksAfterMarker(std::string& line, std::size_t marker)
{
    std::size_t end = marker;
    while (end < line.size() && (line[end] == ' ' || line[end] == '\t'))
        ++end;
    // A marker followed by blanks only is an empty option, which is not mended.
    if (end == line.size())
        return 0;
    line.erase(marker, end - marker);
    return end - marker;
}

}

std::vector<Mend> MendQuestionLines(std::vector<std::string>& lines)
{
    std::vector<Mend> mends;
    // The line each line was, counted from 1.
    std::vector<int> origin;
    for (std::size_t i = 0; i < lines.size(); ++i)
        origin.push_back(static_cast<int>(i) + 1);

    // Empty lines between the questions: each run of lines between them must be whole blocks.
    std::size_t last = lines.size();
    while (last > 0 && IsBlank(lines[last - 1]))
        --last;
    bool blocksOnly = true;
    bool anyBlank = false;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= last; ++i) {
        if (i == last || IsBlank(lines[i])) {
            blocksOnly = blocksOnly && run % 4 == 0;
            anyBlank = anyBlank || i < last;
            run = 0;
        } else {
            ++run;
        }
    }
    if (anyBlank && blocksOnly) {
        std::vector<std::string> kept;
        std::vector<int> keptOrigin;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i < last && IsBlank(lines[i])) {
                mends.push_back({ origin[i], "пустая строка между вопросами убрана: программа читает вопросы подряд, "
                                              "и с ней все следующие вопросы сдвинулись бы" });
                continue;
            }
            kept.push_back(std::move(lines[i]));
            keptOrigin.push_back(origin[i]);
        }
        lines = std::move(kept);
        origin = std::move(keptOrigin);
    }

    // The markers of the test's blocks; the lines after the test the program never reads.
    constexpr std::size_t kTestLines = 60;
    for (std::size_t i = 0; i < lines.size() && i < kTestLines; ++i) {
        std::string& line = lines[i];
        if (IsBlank(line))
            continue;
        std::size_t length = 0;
        const char32_t first = FirstCharacter(line, length);
        if (i % 4 == 0) {
            // Only a whole block's first line is surely a question.
            if (i + 3 >= lines.size())
                continue;
            if (IsLetter(first)) {
                line.insert(0, "?");
                mends.push_back({ origin[i], "у вопроса не было знака в начале строки: добавлен «?», иначе программа "
                                              "отбросила бы первую букву " + Quoted(line.substr(1, length)) });
            } else if (first != U' ' && first != U'\t' && !(first >= U'0' && first <= U'9') && DropBlanksAfterMarker(line, length) > 0) {
                mends.push_back({ origin[i], "пробел после знака в начале вопроса убран: ученик увидел бы вопрос, "
                                              "сдвинутый вправо" });
            }
            continue;
        }
        if (first == U'–' || first == U'—') {
            line.replace(0, length, "-");
            mends.push_back({ origin[i], std::string("тире «") + (first == U'–' ? "–" : "—")
                                          + "», которое ставит Word, заменено знаком «-»" });
            length = 1;
        }
        if ((line[0] == '+' || line[0] == '-') && DropBlanksAfterMarker(line, 1) > 0)
            mends.push_back({ origin[i], std::string("пробел после «") + line[0] + "» убран: ученик увидел бы вариант, "
                                          "сдвинутый вправо" });
    }
    std::stable_sort(mends.begin(), mends.end(), [](const Mend& a, const Mend& b) { return a.line < b.line; });
    return mends;
}

}
