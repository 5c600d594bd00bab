// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/Report.h"
#include "platform/Encoding.h"

#include <string>
#include <vector>

// The teacher's question-file checker: it reads a question file as the program reads it and
// says, line by line, what will go wrong in the test and what a student will see. These are its
// rules, the checks that need no window.
namespace checker {

// The lines of a test: fifteen blocks of four.
constexpr int kLinesPerBlock = 4;
constexpr int kTestLines = 60;

// One line of the file as the program's reader gives it.
struct FileLine {
    std::string text; // UTF-8
    platform::LineEncoding encoding = platform::LineEncoding::Ascii;
};

// The file as far as the checks need it.
struct FileLines {
    std::vector<FileLine> lines; // lines 1 to 60 of the file, as many as it has
    long long lineCount = 0;     // every line of the file
    bool textAfterTest = false;  // some line after the 60th holds more than blanks
};

// Reads every line of the file with the program's own reader. Returns 0, or the reader's
// input/output error code when the file cannot be read.
int ReadFileLines(const std::string& path, FileLines& file);

// The checks that need no window: markers, blank lines, missing lines, control characters,
// repeated options, text after the test and mixed encodings.
std::vector<Diagnostic> CheckLines(const FileLines& file);

}
