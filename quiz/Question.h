// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextFile.h"
#include "quiz/Test.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quiz {

// One question as the test asks it: its text and its three options, the markers removed, and
// the number of the right option (1 to 3), or 0 when the block marks none, so that no option
// can score on it.
struct Question {
    std::string text;
    std::array<std::string, kOptionsPerQuestion> options;
    int right = 0;
};

// The rule of a block, once: the first character of each of its four lines is a marker and is
// dropped; an option whose marker is "+" is the right one, the last such one when several are,
// and none when none is. An empty line has no marker and gives an empty text. The lines are
// UTF-8, as the text-file input gives them.
Question QuestionOfBlock(std::string_view questionLine, const std::array<std::string, kOptionsPerQuestion>& optionLines);

// The question file's one reader: reads the next block of an open file into `question`, each line
// with the text-file input and each followed at once by a test of the pending input/output code.
// Returns 0, or the code of the first failure, which ends the reading there: the lines after it
// stay unread and `question` holds what was read before it. Past the end of the file the lines
// are empty, which is no failure.
int ReadQuestion(platform::TextFile& file, Question& question);

// A whole test read from the file at `path`: its fifteen questions, and, when `sha256` is given,
// the SHA-256 of the file's bytes, worked out from the very bytes the questions were read from.
// Returns 0, or the input/output code of the failure with the questions read before it.
int ReadTest(const std::string& path, std::vector<Question>& questions, std::string* sha256 = nullptr);

}
