// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/EncodingDetection.h"
#include "checker/Report.h"
#include "platform/Encoding.h"
#include "quiz/Test.h"

#include <string>
#include <vector>

// The teacher's question-file checker: it reads a question file as the program reads it and
// says, line by line, what will go wrong in the test and what a student will see. These are its
// rules, the checks that need no window.
namespace checker {

// The lines of a test: fifteen blocks of four.
using quiz::kLinesPerBlock;
using quiz::kTestLines;

// One line of the file as the program's reader gives it.
struct FileLine {
    std::string text; // UTF-8
    platform::LineEncoding encoding = platform::LineEncoding::Ascii;
    // The line's Russian text is in an encoding the program reads with the wrong letters; that
    // is reported on its own, so the line does not count among the file's mixed encodings.
    bool misread = false;
};

// The file as far as the checks need it.
struct FileLines {
    std::vector<FileLine> lines; // lines 1 to 60 of the file, as many as it has
    long long lineCount = 0;     // every line of the file
    bool textAfterTest = false;  // some line after the 60th holds more than blanks
    // The lines after the 60th, as many as a test has, which move into the test when a line
    // is taken out of it.
    std::vector<FileLine> after;
    bool textBeyondAfter = false; // some line after those holds more than blanks
};

// Reads every line of the file with the program's own reader. Returns 0, or the reader's
// input/output error code when the file cannot be read.
int ReadFileLines(const std::string& path, FileLines& file);

// Marks the lines that the recognition found in an encoding the program misreads.
void MarkMisreadLines(FileLines& file, const FileEncoding& found);

// The checks that need no window: markers, blank lines, missing lines, control characters,
// repeated options, text after the test and mixed encodings.
std::vector<Diagnostic> CheckLines(const FileLines& file);

// The file without its line `index` (counted from 0), the first line after the test moving into
// it, as the program would read the file once that line is deleted.
FileLines WithoutLine(const FileLines& file, std::size_t index);

// The first blank line inside the test that has text after it, counted from 0, or -1: a line that
// may have been added by mistake and shifts every line after it.
int FirstShiftingBlankLine(const FileLines& file);

// The diagnostic of the consequence of a blank line at `index` (from 0): the questions it shifts,
// and how many diagnostics that follow only from the shift are not shown.
Diagnostic ShiftDiagnostic(std::size_t index, int hidden);

// What the recognition of the file's bytes found that the program would misread: Russian text in
// KOI8-R, CP866, ISO 8859-5 or Mac Cyrillic, UTF-16 without its mark, and lines ended by CR alone.
std::vector<Diagnostic> CheckEncoding(const FileEncoding& found);

// The name the program reads its questions from.
using quiz::kQuestionFileName;

// True for a name that differs from the question file's only in the case of its letters or by an
// extension doubled ("zyx_vopr.txt", "Zyx_vopr.txt.txt"), so that the program would not find it.
bool IsNearQuestionFileName(const std::string& name);

// The warning for a file whose name is near the question file's; none for another name.
std::vector<Diagnostic> CheckFileName(const std::string& path);

// For a path that names the question file, a file beside it whose name is near the question
// file's; an empty text for another path or when there is none.
std::string NearQuestionFileFor(const std::string& path);

}
