// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Analysis.h"

#include "results/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace results {

namespace {

// Needs right != 0: with no option marked, a test that chose nothing (0) would otherwise count as
// answered right.
bool AnsweredRight(const JournalEntry& entry, int question, int right)
{
    return right != 0 && entry.record.answers[question].chosen == right;
}

std::string Quoted(const std::string& text)
{
    return "«" + text + "»";
}

// The wrong option chosen most often, 0 when none was chosen; of two chosen equally, the first.
int MostChosenWrong(const std::array<int, 4>& counts, int right)
{
    int most = 0;
    // Index 0 counts tests that chose nothing and is never a candidate. The strict comparison
    // keeps the first of equals: counts 2, 5, 5 for options 1 to 3, with right 1, give 2.
    for (int option = 1; option <= 3; ++option)
        if (option != right && counts[option] > 0 && (most == 0 || counts[option] > counts[most]))
            most = option;
    return most;
}

void Remark(QuestionFigures& q)
{
    const std::string question = "вопрос " + Quoted(q.text);
    // A question with no marked option gets this one remark and none of the others, since its
    // shares say nothing.
    if (q.right == 0) {
        q.remarks.push_back("ни один вариант не отмечен «+»: этот вопрос не засчитывается никому; отметьте верный "
                            "вариант в файле вопросов");
        return;
    }
    // With fewer tests than kTestsForVerdict, the figures below are not judged and no remark is
    // made.
    if (q.tests < kTestsForVerdict)
        return;
    const std::string rightOption = Quoted(q.options[q.right - 1]);
    const int wrong = MostChosenWrong(q.chosen, q.right);
    // The share is of all tests of the question, those that chose nothing included, as shareRight
    // is.
    const double wrongShare = wrong ? static_cast<double>(q.chosen[wrong]) / q.tests : 0;
    if (q.shareRight < kGuessShare) {
        // A wrong option is blamed only when more tests chose it than answered right; otherwise
        // the question is called too hard.
        if (wrong && q.chosen[wrong] > q.rightAnswers)
            q.remarks.push_back("верно отвечают " + Percent(q.shareRight) + ", реже, чем наугад (33%), а вариант "
                + Quoted(q.options[wrong - 1]) + " выбирают " + Percent(wrongShare) + ": проверьте, не у него ли должен "
                "стоять «+» в вопросе " + Quoted(q.text));
        else
            q.remarks.push_back("верно отвечают " + Percent(q.shareRight) + ", реже, чем наугад (33%): " + question
                + " слишком трудный — проверьте, понятен ли он и верен ли вариант " + rightOption);
    } else if (wrong && q.chosen[wrong] > q.rightAnswers) {
        q.remarks.push_back("неверный вариант " + Quoted(q.options[wrong - 1]) + " выбирают чаще верного " + rightOption
            + " (" + Percent(wrongShare) + " против " + Percent(q.shareRight) + "): он выглядит верным — разберите с "
            "классом, чем он неверен, или проверьте «+»");
    } else if (q.stronger > 0 && q.weaker > 0) {
        // A wrong option that the stronger half chooses more often than the weaker one.
        for (int option = 1; option <= 3; ++option) {
            // An option chosen by fewer than two of the stronger half is passed over, so one
            // student's choice raises no remark; only the first option found is remarked on.
            if (option == q.right || q.chosenByStronger[option] < 2)
                continue;
            // Shares are taken within each half, since the halves can differ in size when several
            // tests sit at the median.
            const double strong = static_cast<double>(q.chosenByStronger[option]) / q.stronger;
            const double weak = static_cast<double>(q.chosenByWeaker[option]) / q.weaker;
            if (strong > weak) {
                q.remarks.push_back("неверный вариант " + Quoted(q.options[option - 1]) + " сильная половина класса "
                    "выбирает чаще слабой (" + Percent(strong) + " против " + Percent(weak) + "): проверьте, не верен ли "
                    "он тоже, или нет ли в вопросе двусмысленности");
                break;
            }
        }
    }
    // Checked apart from the branches above, so a question can get this remark besides one of
    // theirs.
    if (q.shareRight > kAlmostEverybody)
        q.remarks.push_back("верно отвечают почти все (" + Percent(q.shareRight) + "): " + question
            + " слишком лёгкий — сделайте неверные варианты правдоподобнее");
    // A figure between -0.005 and 0 raises no remark.
    if (q.hasDiscrimination && q.discrimination < -0.005)
        q.remarks.push_back("сильные отвечают на него хуже слабых (различение " + Signed(q.discrimination)
            + "): проверьте, нет ли в вопросе подвоха или ошибки в «+»");
}

double Median(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Called only when the question has tests, so values is never empty. Rests 3, 1, 2, 4 sort to
    // 1, 2, 3, 4 and give (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}

Analysis AnalyseQuestions(const Journal& journal, const QuestionKey& key)
{
    // Every finished test counts once (a copy not again) for each question that is the teacher's
    // in it: all of a test of the same file, and those with the same digest of a test of format 2
    // taken with an older version of the file.
    std::vector<const JournalEntry*> finished;
    for (const JournalEntry& entry : journal.entries)
        if (entry.isRecord && entry.record.finished && !entry.copy && entry.ruleKnown)
            finished.push_back(&entry);

    Analysis analysis;
    // A test counts here when at least one of its questions is the teacher's.
    for (const JournalEntry* entry : finished)
        if (std::find(entry->sameQuestion.begin(), entry->sameQuestion.end(), true) != entry->sameQuestion.end())
            ++analysis.tests;
    for (int question = 0; question < quiz::QuestionsPerTest; ++question) {
        QuestionFigures q;
        q.number = question + 1;
        q.right = key.right[question];
        q.text = key.questions[question];
        q.options = key.options[question];
        std::vector<const JournalEntry*> tests;
        for (const JournalEntry* entry : finished) {
            if (entry->sameQuestion[question])
                tests.push_back(entry);
            else if (!entry->changedQuestions.empty()
                && std::find(entry->changedQuestions.begin(), entry->changedQuestions.end(), question + 1)
                    != entry->changedQuestions.end())
                ++q.changedIn;
        }
        q.tests = static_cast<int>(tests.size());
        std::vector<int> item;
        std::vector<int> rest;
        for (const JournalEntry* entry : tests) {
            const int chosen = entry->record.answers[question].chosen;
            ++q.chosen[chosen];
            const int right = AnsweredRight(*entry, question, q.right) ? 1 : 0;
            q.rightAnswers += right;
            item.push_back(right);
            // The rest score leaves this question out, so the question is not compared with
            // itself: a score of 11 with this one right gives 10.
            rest.push_back(entry->score - right);
        }
        if (q.tests > 0) {
            q.shareRight = static_cast<double>(q.rightAnswers) / q.tests;
            const double middle = Median(rest);
            for (std::size_t i = 0; i < tests.size(); ++i) {
                const int chosen = tests[i]->record.answers[question].chosen;
                // Tests exactly at the median join neither half: rests 4, 6, 9 give one stronger,
                // one weaker.
                if (rest[i] > middle) {
                    ++q.stronger;
                    ++q.chosenByStronger[chosen];
                } else if (rest[i] < middle) {
                    ++q.weaker;
                    ++q.chosenByWeaker[chosen];
                }
            }
        }
        if (q.tests >= 3) {
            // Sums of whole numbers, so that the figure is the same in any order of the tests.
            long long sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
            for (std::size_t i = 0; i < item.size(); ++i) {
                sx += item[i];
                sy += rest[i];
                sxx += item[i] * item[i];
                syy += static_cast<long long>(rest[i]) * rest[i];
                sxy += static_cast<long long>(item[i]) * rest[i];
            }
            const long long n = q.tests;
            const long long varX = n * sxx - sx * sx;
            const long long varY = n * syy - sy * sy;
            // The covariance and both variances are n² times their true values, so the ratio is
            // the Pearson correlation between item and rest. Tests all answered alike, or all with
            // equal rests, leave no figure. Item 1, 1, 0 with rest 10, 8, 4 gives varX 2, varY 56,
            // numerator 10, and 10 / √112 ≈ 0.945.
            if (varX > 0 && varY > 0) {
                q.hasDiscrimination = true;
                q.discrimination = static_cast<double>(n * sxy - sx * sy) / std::sqrt(static_cast<double>(varX) * varY);
            }
        }
        // Remark reads the figures worked out above, so it comes after them.
        Remark(q);
        analysis.questions.push_back(std::move(q));
    }
    return analysis;
}

}
