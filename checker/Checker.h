// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Encoding.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class TForm2;

// The teacher's question-file checker: it reads a question file as the program reads it and
// says, line by line, what will go wrong in the test and what a student will see.
namespace checker {

// The lines of a test: fifteen blocks of four.
constexpr int kLinesPerBlock = 4;
constexpr int kTestLines = 60;

enum class Severity {
    Error,   // the test will go wrong
    Warning, // the test works, but something is likely unintended
};

struct Diagnostic {
    int line = 0;   // counted from 1
    int column = 0; // counted from 1 in characters; 0 when the whole line is meant
    Severity severity = Severity::Error;
    std::string text;
};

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

// A question as the course window shows it: the text, the three options and the number of the
// option marked "+" (0 for none).
struct ShownQuestion {
    std::string text;
    std::array<std::string, 3> options;
    int right = 0;
};

// Reads every line of the file with the program's own reader. Returns 0, or the reader's
// input/output error code when the file cannot be read.
int ReadFileLines(const std::string& path, FileLines& file);

// Reads the fifteen questions of a test from the file with the program's own StartTest and
// ReadQuestion steps, the file bound to `path` instead of the fixed name. Returns 0 or the code.
int ReadShownQuestions(const std::string& path, std::vector<ShownQuestion>& questions);

// The checks that need no window: markers, blank lines, missing lines, control characters,
// repeated options, text after the test and mixed encodings.
std::vector<Diagnostic> CheckLines(const FileLines& file);

// The checks of what fits: each question in the course window's question label and each option
// beside its radio button, measured by the controls themselves. Only lines the file has are
// judged.
std::vector<Diagnostic> CheckFit(TForm2& form, const FileLines& file, const std::vector<ShownQuestion>& questions);

// Puts question `number` (1 to 15) on the course window's test page as the test shows it, with
// the right option selected (none when the question has no right option).
void ShowOnTestPage(TForm2& form, const ShownQuestion& question, int number);

// Every diagnostic, sorted by line; diagnostics of one line keep the order of the checks.
std::vector<Diagnostic> Sorted(std::vector<Diagnostic> diagnostics);

// "ФАЙЛ:СТРОКА: ошибка: текст", or with the column "ФАЙЛ:СТРОКА:СТОЛБЕЦ: ...".
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// The Russian word form for a count: one ("1 ошибка", "21 ошибка"), few ("2 ошибки",
// "22 ошибки") or many ("5 ошибок", "11 ошибок", "111 ошибок").
const std::string& PluralForm(long long count, const std::string& one, const std::string& few, const std::string& many);
// The count with its word: "2 ошибки".
std::string CountOf(long long count, const std::string& one, const std::string& few, const std::string& many);

// The line after the diagnostics.
std::string SummaryLine(const std::string& file, int errors, int warnings);

// The reason, in Russian, why the file could not be read, for the reader's error code.
std::string ReadFailureReason(const std::string& path, int code);

}
