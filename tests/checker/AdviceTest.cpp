// SPDX-License-Identifier: GPL-3.0-or-later
// The advice on a test as a test: what gives its answers away to a student who knows nothing.

#include "checker/Advice.h"
#include "checker/QuestionBlock.h"
#include "platform/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using checker::AdviceNote;
using checker::QuestionBlock;

// Fifteen questions whose right options stand first, second, third in turn and are never the
// longest: a test that draws no advice.
std::vector<QuestionBlock> Balanced()
{
    // The right option cycles through places 1, 2, 3, and «верный» is shorter than each wrong
    // text, so it is never the longest and no advice is drawn.
    std::vector<QuestionBlock> blocks;
    for (int n = 1; n <= 15; ++n) {
        QuestionBlock block { "Вопрос " + std::to_string(n) + "?", { "неверный ответ", "другой неверный", "ещё неверный" }, 1 + (n - 1) % 3, 0 };
        block.options[block.right - 1] = "верный";
        blocks.push_back(block);
    }
    return blocks;
}

// Formats each note as "line: text", for the trace output and for comparing against the empty
// string.
std::string AllAdvice(const std::vector<AdviceNote>& advice)
{
    std::string all;
    for (const AdviceNote& note : advice)
        all += std::to_string(note.line) + ": " + note.text + "\n";
    return all;
}

TEST(Advice, EachWayOfGivingAnswersAwayIsSaidAtItsLine)
{
    const struct {
        const char* name;
        void (*change)(std::vector<QuestionBlock>&);
        int line;          // of the advice, 0 for the whole test; -1 for none at all
        const char* words; // a part of it
        std::size_t count = 1; // how many pieces of advice there are
    } cases[] = {
        { "a balanced test", [](auto&) {}, -1, "" },
        { "the right option longest in 8 of 15",
            [](auto& blocks) {
                // Eight blocks, the fewest that draw this advice; the next case shows that seven
                // draw none.
                for (int n = 0; n < 8; ++n)
                    blocks[n].options[blocks[n].right - 1] = "верный и самый подробный ответ";
            },
            0, "самый длинный (или не короче других) в 8 вопросах из 15 (вопросы 1, 2, 3, 4, 5, 6, 7, 8)" },
        { "the right option as long as the longest counts",
            [](auto& blocks) {
                // «такой же длины!» has 15 characters, as many as «другой неверный», so in the
                // blocks where that option remains, the right one only ties for longest, and these
                // must still count to reach 8.
                for (int n = 0; n < 8; ++n)
                    blocks[n].options[blocks[n].right - 1] = "такой же длины!";
            },
            0, "наберёт 8 баллов" },
        { "longest in 7 of 15 is no advice",
            [](auto& blocks) {
                for (int n = 0; n < 7; ++n)
                    blocks[n].options[blocks[n].right - 1] = "верный и самый подробный ответ";
            },
            -1, "" },
        { "the right option first in 8 of 15",
            [](auto& blocks) {
                // The balanced test has the right option first in 5 blocks; moving it to first in
                // the blocks with indices 1, 2 and 4 makes 8.
                for (int n : { 1, 2, 4 }) {
                    std::swap(blocks[n].options[0], blocks[n].options[blocks[n].right - 1]);
                    blocks[n].right = 1;
                }
            },
            0, "стоит первым в 8 вопросах из 15: ученик, который всегда выбирает первый вариант, наберёт 8 баллов" },
        { "the right option never third",
            [](auto& blocks) {
                // The blocks with indices 2, 5, 8, 11 and 14 are those whose right option was
                // third; it moves to place 1 + n % 2, so first now holds the right option 8 times,
                // which draws a second note.
                for (int n : { 2, 5, 8, 11, 14 }) {
                    std::swap(blocks[n].options[n % 2], blocks[n].options[2]);
                    blocks[n].right = 1 + n % 2;
                }
            },
            0, "ни в одном вопросе не стоит третьим", 2 },
        { "options that differ in case only",
            [](auto& blocks) { blocks[3].options[2] = " Другой  НЕВЕРНЫЙ"; }, 16, "варианты 2 и 3 вопроса 4 различаются только" },
        { "the same option letter for letter is the checks' own", [](auto& blocks) { blocks[3].options[2] = "другой неверный"; }, -1, "" },
        { "an option that repeats the question", [](auto& blocks) { blocks[4].options[0] = "вопрос 5?"; }, 18, "повторяет сам вопрос" },
        { "«все ответы верны»", [](auto& blocks) { blocks[5].options[1] = "Все ответы верны"; }, 23, "«Все ответы верны» говорит о других вариантах" },
        { "«ни один из ответов»", [](auto& blocks) { blocks[6].options[1] = "ни один из ответов"; }, 27, "говорит о других вариантах" },
        { "«все перечисленные»", [](auto& blocks) { blocks[7].options[0] = "Все перечисленные"; }, 30, "говорит о других вариантах" },
        { "«всё вышеперечисленное»", [](auto& blocks) { blocks[8].options[0] = "всё вышеперечисленное"; }, 34, "говорит о других вариантах" },
        { "an option about the matter is no such phrase", [](auto& blocks) { blocks[8].options[0] = "ни один из циклов не выполнится"; }, -1, "" },
        { "a block without a right option takes no part",
            [](auto& blocks) {
                // The 8 blocks without a right option are left out, so block 8 is the
                // longest-right block in only 1 of the remaining 7.
                for (int n = 0; n < 8; ++n)
                    blocks[n].right = 0;
                blocks[8].options[blocks[8].right - 1] = "верный и самый подробный ответ";
            },
            -1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QuestionBlock> blocks = Balanced();
        c.change(blocks);
        const std::vector<AdviceNote> advice = checker::AdviseOnTest(blocks);
        SCOPED_TRACE(AllAdvice(advice));
        if (c.line < 0) {
            EXPECT_TRUE(advice.empty());
            continue;
        }
        // An ASSERT ends the whole test, so the cases after a wrong count go unchecked.
        ASSERT_EQ(advice.size(), c.count);
        EXPECT_TRUE(std::any_of(advice.begin(), advice.end(),
            [&](const AdviceNote& note) { return note.line == c.line && note.text.find(c.words) != std::string::npos; }));
    }
}

TEST(Advice, TheSampleDrawsNone)
{
    std::ifstream in(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    // Splits at each CR LF and converts every line from Windows-1251; bytes after the last CR LF
    // are dropped.
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(platform::Cp1251ToUtf8(bytes.substr(start, end - start)));
    // 60 lines make 15 blocks of a question and three options.
    ASSERT_EQ(lines.size(), 60u);
    const std::vector<QuestionBlock> blocks = checker::BlocksOfTest(lines);
    EXPECT_EQ(AllAdvice(checker::AdviseOnTest(blocks)), "");
}

}
