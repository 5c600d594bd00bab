// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/JournalRecord.h"

#include <array>
#include <string>

namespace results {

// The right options of the teacher's question file, as the program reads them in a test: fifteen
// blocks of four lines, the first character of each line its marker, and the option whose marker
// is "+" the right one (the last such option of a block; 0 when the block marks none).
struct QuestionKey {
    std::array<int, platform::kRecordQuestions> right {};
    std::string sha256;
};

// Reads the file with the program's own text-file input. Returns 0, or the input/output error
// code of the reader (its message is platform::InOutErrorMessage(code)).
int ReadQuestionKey(const std::string& path, QuestionKey& key);

}
