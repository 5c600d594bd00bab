// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/Journal.h"

#include <array>
#include <string>
#include <vector>

namespace results {

// The figures of one question over the finished tests taken with the teacher's question file.
struct QuestionFigures {
    int number = 0;                 // 1 to 15
    int right = 0;                  // the option marked "+" in the teacher's file, 0 for none
    std::string text;               // the question and its options as the test shows them
    std::array<std::string, 3> options;
    int tests = 0;                  // how many tests answered it as it stands in the teacher's file
    int changedIn = 0;              // how many finished tests showed it as it stood before a change
    int rightAnswers = 0;
    double shareRight = 0;          // rightAnswers / tests
    std::array<int, 4> chosen {};   // how often no option (0) and options 1 to 3 were chosen
    // The stronger and the weaker half: the tests whose score on the other fourteen questions is
    // above, or below, the middle (median) of those scores; a test right at the middle is in
    // neither, so that no order of files decides where it goes.
    int stronger = 0;
    int weaker = 0;
    std::array<int, 4> chosenByStronger {};
    std::array<int, 4> chosenByWeaker {};
    bool hasDiscrimination = false; // there were at least three tests, and the figures vary
    double discrimination = 0;      // the correlation of the question with the rest of the test
    std::vector<std::string> remarks; // what the figures likely mean and what to look at, in Russian
};

// Below this many finished tests no verdict is given on a question: its figures are shown, the
// words are not.
constexpr int kTestsForVerdict = 10;
// A share right below that of guessing among three options points a question out as too hard or
// its "+" as wrong, one above kAlmostEverybody as too easy.
constexpr double kGuessShare = 1.0 / 3.0;
constexpr double kAlmostEverybody = 0.9;

struct Analysis {
    int tests = 0; // the finished tests with at least one question as the teacher's file has it
    std::vector<QuestionFigures> questions;
};

// The discrimination of a question is the correlation (Pearson's, here point-biserial) of its
// being answered right with the score on the other fourteen questions, over the finished tests.
// Every figure depends only on the set of tests, never on their order or their files' names.
Analysis AnalyseQuestions(const Journal& journal, const QuestionKey& key);

}
