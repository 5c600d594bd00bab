// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/Grading.h"

namespace quiz {

bool AnswerScores(int chosen, int right)
{
    return right != 0 && chosen == right;
}

int GradeForScore(int score)
{
    // A score of 0 is graded 2 as well, so that the grade line never shows a grade that this
    // test did not earn.
    if (score > 13)
        return 5;
    if (score > 10)
        return 4;
    if (score > 5)
        return 3;
    return 2;
}

}
