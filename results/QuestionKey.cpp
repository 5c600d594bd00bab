// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/QuestionKey.h"

#include "quiz/Question.h"

#include <filesystem>
#include <vector>

namespace results {

int ReadQuestionKey(const std::string& path, QuestionKey& key)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(path), error);
    if (!error && size > kQuestionFileMaximumSize)
        return kQuestionFileTooLarge;
    // The questions as the test reads them, and the hash of the very bytes they were read from.
    std::vector<quiz::Question> questions;
    if (const int code = quiz::ReadTest(path, questions, &key.sha256))
        return code;
    for (int question = 0; question < quiz::QuestionsPerTest; ++question) {
        key.right[question] = questions[question].right;
        key.questions[question] = questions[question].text;
        key.options[question] = questions[question].options;
        key.digests[question] = quiz::QuestionDigest(questions[question]);
    }
    return 0;
}

}
