// SPDX-License-Identifier: GPL-3.0-or-later
// What the clean copy mends in a question file: only what a teacher plainly meant, each mend at
// the line it was made on, and nothing else.

#include "checker/Mend.h"

#include <gtest/gtest.h>

namespace {

// Two blocks of a question file, as a teacher writes them right.
std::vector<std::string> TwoBlocks()
{
    return { "?Сколько раз?", "-7 раз", "+8 раз", "-10 раз", "?Какой цикл?", "+repeat", "-while", "-for" };
}

TEST(Mend, WhatATeacherPlainlyMeantIsMendedAtItsLine)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int> mended;  // the lines of the mends
        const char* words;        // a part of the first mend
    } cases[] = {
        { "a right file", TwoBlocks(), {}, "" },
        { "empty lines between the blocks",
            { "?Сколько раз?", "-7 раз", "+8 раз", "-10 раз", "", "  ", "?Какой цикл?", "+repeat", "-while", "-for", "" }, { 5, 6 },
            "пустая строка между вопросами убрана" },
        { "an empty line at the start", { "", "?Сколько раз?", "-7 раз", "+8 раз", "-10 раз" }, { 1 }, "пустая строка" },
        { "a question without its mark", { "Сколько раз?", "-7 раз", "+8 раз", "-10 раз" }, { 1 }, "добавлен «?»" },
        { "a Latin letter too", { "How many?", "-7", "+8", "-10" }, { 1 }, "первую букву «H»" },
        { "a blank after the question's mark", { "? Сколько раз?", "-7 раз", "+8 раз", "-10 раз" }, { 1 }, "пробел после знака" },
        { "a blank after a marker", { "?Сколько раз?", "-  7 раз", "+\t8 раз", "-10 раз" }, { 2, 3 }, "пробел после «-» убран" },
        { "an en dash", { "?Сколько раз?", "–7 раз", "+8 раз", "-10 раз" }, { 2 }, "тире «–»" },
        { "an em dash and a blank", { "?Сколько раз?", "— 7 раз", "+8 раз", "-10 раз" }, { 2, 2 }, "тире «—»" },
        // What is not plain stays as written.
        { "an empty line inside a block", { "?Сколько раз?", "-7 раз", "", "+8 раз", "-10 раз" }, {}, "" },
        { "a question that begins with a digit", { "2. Сколько раз?", "-7 раз", "+8 раз", "-10 раз" }, {}, "" },
        { "a question begun by a blank", { " Сколько раз?", "-7 раз", "+8 раз", "-10 раз" }, {}, "" },
        { "an option without its marker", { "?Сколько раз?", "7 раз", "+8 раз", "-10 раз" }, {}, "" },
        { "an empty option after its marker", { "?Сколько раз?", "- ", "+8 раз", "-10 раз" }, {}, "" },
        { "a block cut short", { "?Сколько раз?", "-7 раз", "+8 раз", "-10 раз", "Какой цикл?", "+repeat" }, {}, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = c.lines;
        const std::vector<checker::Mend> mends = checker::MendQuestionLines(lines);
        std::vector<int> mended;
        for (const checker::Mend& mend : mends)
            mended.push_back(mend.line);
        EXPECT_EQ(mended, c.mended);
        if (mends.empty()) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        EXPECT_NE(mends[0].text.find(c.words), std::string::npos) << mends[0].text;
        // What is mended reads as a right file: blocks of four, each marker right before its text;
        // the empty lines after the test are no one's business and stay.
        while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos)
            lines.pop_back();
        ASSERT_EQ(lines.size() % 4, 0u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            if (i % 4 == 0)
                EXPECT_TRUE(lines[i][0] == '?' && lines[i][1] != ' ');
            else
                EXPECT_TRUE((lines[i][0] == '+' || lines[i][0] == '-') && lines[i][1] != ' ' && lines[i][1] != '\t');
        }
    }
}

TEST(Mend, TheMendedLinesAreTheTeachersWords)
{
    std::vector<std::string> lines = { "Сколько раз?", "– 7 раз", "+8 раз", "-10 раз", "", "? Какой цикл?", "+ repeat", "-while", "-for" };
    checker::MendQuestionLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string> { "?Сколько раз?", "-7 раз", "+8 раз", "-10 раз", "?Какой цикл?", "+repeat", "-while", "-for" }));
}

}
