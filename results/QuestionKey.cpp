// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/QuestionKey.h"

#include "quiz/Question.h"

#include <vector>

namespace results {

int ReadQuestionKey(const std::string& path, QuestionKey& key)
{
    // The questions as the test reads them, and the hash of the very bytes they were read from.
    std::vector<quiz::Question> questions;
    if (const int code = quiz::ReadTest(path, questions, &key.sha256))
        return code;
    for (int question = 0; question < quiz::QuestionsPerTest; ++question)
        key.right[question] = questions[question].right;
    return 0;
}

}
