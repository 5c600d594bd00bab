// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/QuestionBlock.h"

#include "checker/Report.h"
#include "checker/Rules.h"
#include "platform/Encoding.h"

#include <algorithm>
#include <cstdint>

namespace checker {

bool ImportResult::Complete() const
{
    // A result is complete only with exactly QuestionsPerTest blocks and no note of kind Error;
    // LeftOut and Skipped notes do not spoil it.
    if (blocks.size() != QuestionsPerTest)
        return false;
    for (const ImportNote& note : notes) {
        if (note.kind == ImportNote::Kind::Error)
            return false;
    }
    return true;
}

bool ExportResult::Usable() const
{
    // Problems that are not errors only report something lost; one error makes the text unusable,
    // and an empty list is usable.
    for (const ExportProblem& problem : problems) {
        if (problem.error)
            return false;
    }
    return true;
}

void CheckRightOption(const QuestionBlock& block, int number, ExportResult& result)
{
    // Any right value outside 1 to 3, such as 0 for no marked option, gives the error; option 0 in
    // the problem points at the question's text.
    if (block.right < 1 || block.right > 3)
        result.problems.push_back({ number, 0, true, "ни один вариант ответа не отмечен «+»" });
}

void FinishImport(ImportResult& result, std::vector<QuestionBlock> usable)
{
    // usable counts every usable question before the cut, so it can be above fifteen.
    result.usable = static_cast<int>(usable.size());
    if (usable.size() > QuestionsPerTest) {
        const long long extra = static_cast<long long>(usable.size()) - QuestionsPerTest;
        // The note goes at the line of the first question not taken, usable[15], which must be
        // read before resize drops it; with 18 usable questions, extra is 3.
        result.notes.push_back({ usable[QuestionsPerTest].line, ImportNote::Kind::Skipped,
            "тест берёт первые 15 вопросов; не взяты этот и следующие: " + CountOf(extra, "вопрос", "вопроса", "вопросов") });
        usable.resize(QuestionsPerTest);
    }
    result.blocks = std::move(usable);
    // The notes in the order of the lines; those of the whole input come last.
    std::stable_sort(result.notes.begin(), result.notes.end(), [](const ImportNote& a, const ImportNote& b) {
        return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
    });
    // The shortage error is pushed after the sort, so it stays last; with 12 blocks, missing is 3.
    if (result.blocks.size() < QuestionsPerTest) {
        const long long missing = QuestionsPerTest - static_cast<long long>(result.blocks.size());
        result.notes.push_back({ 0, ImportNote::Kind::Error,
            "для теста нужно 15 вопросов, а годных " + std::to_string(result.blocks.size()) + ": не хватает "
                + CountOf(missing, "вопроса", "вопросов", "вопросов") });
    }
}

std::vector<QuestionBlock> BlocksOfTest(const std::vector<std::string>& lines)
{
    std::vector<QuestionBlock> blocks(QuestionsPerTest);
    auto line = [&](std::size_t index) -> const std::string& {
        // A static empty string lets the lambda return a reference for indices past the end, so a
        // short input gives empty texts instead of reading out of range.
        static const std::string none;
        return index < lines.size() ? lines[index] : none;
    };
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        QuestionBlock& block = blocks[n];
        const std::size_t first = n * kLinesPerBlock;
        block.line = static_cast<int>(first) + 1;
        // Assigning through the base reference replaces only the Question part and keeps the line
        // set just above.
        static_cast<quiz::Question&>(block) = quiz::QuestionOfBlock(line(first), { line(first + 1), line(first + 2), line(first + 3) });
    }
    return blocks;
}

std::vector<std::string> QuestionFileLines(const std::vector<QuestionBlock>& blocks)
{
    std::vector<std::string> lines;
    for (const QuestionBlock& block : blocks) {
        lines.push_back("?" + block.text);
        for (int i = 0; i < 3; ++i)
            lines.push_back((block.right == i + 1 ? "+" : "-") + block.options[i]);
    }
    return lines;
}

std::string QuestionFileText(const std::vector<QuestionBlock>& blocks)
{
    std::string text;
    for (const std::string& line : QuestionFileLines(blocks))
        text += line + "\r\n";
    return text;
}

std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // last exists because first does; "  ab\t" gives "ab", and a text of only blanks gives an
    // empty one.
    return text.substr(first, last - first + 1);
}

}
