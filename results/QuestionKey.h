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
    // The questions and their options as the test shows them, their markers taken off.
    std::array<std::string, quiz::QuestionsPerTest> questions;
    std::array<std::array<std::string, quiz::kOptionsPerQuestion>, quiz::QuestionsPerTest> options;
    // Each question's digest (quiz::QuestionDigest), to compare with a record of format 2.
    std::array<std::string, quiz::QuestionsPerTest> digests;
};

// No question file comes near this size; a larger one is refused before it is read, so that a
// file of gigabytes without a line end costs no memory.
constexpr unsigned long long kQuestionFileMaximumSize = 4 * 1024 * 1024;
// What ReadQuestionKey returns for such a file.
constexpr int kQuestionFileTooLarge = -1;

// Reads the file with the test's own reader. Returns 0, kQuestionFileTooLarge, or the
// input/output error code of the reader (its message is platform::InOutErrorMessage(code)).
int ReadQuestionKey(const std::string& path, QuestionKey& key);

}
