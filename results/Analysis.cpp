// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Analysis.h"

#include <algorithm>

namespace results {

namespace {

bool AnsweredRight(const JournalEntry& entry, int question, int right)
{
    return right != 0 && entry.record.answers[question].chosen == right;
}

// The wrong option chosen most often among the tests, 0 when no wrong option was chosen.
int MostChosenWrong(const std::vector<const JournalEntry*>& tests, int question, int right)
{
    std::array<int, 4> counts {};
    for (const JournalEntry* entry : tests)
        ++counts[entry->record.answers[question].chosen];
    int most = 0;
    for (int option = 1; option <= 3; ++option)
        if (option != right && counts[option] > 0 && (most == 0 || counts[option] > counts[most]))
            most = option;
    return most;
}

void Remark(QuestionFigures& figures, const std::vector<const JournalEntry*>& tests,
    const std::vector<const JournalEntry*>& best)
{
    const int question = figures.number - 1;
    if (figures.right == 0) {
        figures.remarks.push_back("ни один вариант не отмечен «+»: этот вопрос не засчитывается никому");
        return;
    }
    if (figures.shareRight >= kAlmostEverybody)
        figures.remarks.push_back("почти все отвечают верно: вопрос, вероятно, слишком лёгкий");
    if (figures.shareRight <= kAlmostNobody) {
        const int wrong = MostChosenWrong(tests, question, figures.right);
        if (wrong != 0 && figures.chosen[wrong] > figures.rightAnswers)
            figures.remarks.push_back("чаще верного выбирают вариант " + std::to_string(wrong)
                + ": возможно, «+» стоит не у того варианта");
        else
            figures.remarks.push_back("почти никто не отвечает верно: вопрос, вероятно, слишком трудный");
    }
    if (figures.hasDiscrimination && figures.discrimination < 0) {
        const int wrong = MostChosenWrong(best, question, figures.right);
        figures.remarks.push_back("лучшая треть отвечает хуже худшей: "
            + (wrong != 0 ? "неверный вариант " + std::to_string(wrong) + " выглядит верным" : std::string("неверный вариант выглядит верным"))
            + ", или «+» стоит не там");
    }
}

}

Analysis AnalyseQuestions(const Journal& journal, const QuestionKey& key)
{
    std::vector<const JournalEntry*> tests;
    for (const JournalEntry& entry : journal.entries)
        if (entry.isRecord && entry.record.finished && entry.sameQuestions)
            tests.push_back(&entry);
    // The entries come in the order of their file names, which a stable sort keeps among equals.
    std::stable_sort(tests.begin(), tests.end(),
        [](const JournalEntry* a, const JournalEntry* b) { return a->score > b->score; });

    Analysis analysis;
    analysis.tests = static_cast<int>(tests.size());
    analysis.third = analysis.tests / 3;
    const std::vector<const JournalEntry*> best(tests.begin(), tests.begin() + analysis.third);
    const std::vector<const JournalEntry*> worst(tests.end() - analysis.third, tests.end());

    for (int question = 0; question < quiz::QuestionsPerTest; ++question) {
        QuestionFigures figures;
        figures.number = question + 1;
        figures.right = key.right[question];
        figures.tests = analysis.tests;
        for (const JournalEntry* entry : tests) {
            ++figures.chosen[entry->record.answers[question].chosen];
            if (AnsweredRight(*entry, question, figures.right))
                ++figures.rightAnswers;
        }
        if (figures.tests > 0)
            figures.shareRight = static_cast<double>(figures.rightAnswers) / figures.tests;
        if (analysis.third > 0) {
            auto rightIn = [&](const std::vector<const JournalEntry*>& group) {
                int count = 0;
                for (const JournalEntry* entry : group)
                    if (AnsweredRight(*entry, question, figures.right))
                        ++count;
                return static_cast<double>(count) / analysis.third;
            };
            figures.hasDiscrimination = true;
            figures.discrimination = rightIn(best) - rightIn(worst);
        }
        if (figures.tests > 0)
            Remark(figures, tests, best);
        analysis.questions.push_back(std::move(figures));
    }
    return analysis;
}

}
