// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules a test is scored and graded by, said once. They need no window, so that the teacher's
// reader of the class journal re-scores a record by the very rules the program scored the test by.
namespace quiz {

// The version of the rules below. It goes up whenever a rule changes, so that a record scored by
// one version is never judged by another without saying so.
constexpr int kGradingRuleVersion = 1;

// Whether the option chosen (1 to 3, or 0 for none) is a right answer to a question whose right
// option is `right` (1 to 3, or 0 where the question marks none, when no option scores).
bool AnswerScores(int chosen, int right);
// The grade of a score: 0 to 5 right answers give 2, 6 to 10 give 3, 11 to 13 give 4, 14 or more
// give 5.
int GradeForScore(int score);

}
