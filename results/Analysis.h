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
    int tests = 0;                  // how many tests answered it
    int rightAnswers = 0;
    double shareRight = 0;          // rightAnswers / tests
    std::array<int, 4> chosen {};   // how often no option (0) and options 1 to 3 were chosen
    bool hasDiscrimination = false; // there were at least three tests
    double discrimination = 0;      // share right in the best third minus that in the worst third
    std::vector<std::string> remarks; // what the figures likely mean, in Russian
};

// A question that at most this share of students answers right is pointed out as too hard, one
// that at least this share answers right as too easy.
constexpr double kAlmostNobody = 0.2;
constexpr double kAlmostEverybody = 0.9;

struct Analysis {
    int tests = 0;  // the finished tests taken with the teacher's question file
    int third = 0;  // how many tests make the best and the worst third
    std::vector<QuestionFigures> questions;
};

// The best and the worst third are the tests with the highest and the lowest scores, a third of
// all rounded down; tests of equal score keep the order of their file names.
Analysis AnalyseQuestions(const Journal& journal, const QuestionKey& key);

}
