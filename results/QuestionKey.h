// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/JournalRecord.h"

#include <array>
#include <string>

namespace results {

// The right options of the teacher's question file, as the program reads them in a test
// (quiz::ReadTest), and the file's SHA-256.
struct QuestionKey {
    std::array<int, quiz::QuestionsPerTest> right {};
    std::string sha256;
};

// Reads the file with the test's own reader. Returns 0, or the input/output error code of the
// reader (its message is platform::InOutErrorMessage(code)).
int ReadQuestionKey(const std::string& path, QuestionKey& key);

}
