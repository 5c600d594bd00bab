// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tests {

// What a run of the real build/pascal-loops-check gave.
struct CheckerRun {
    int status = -1; // the exit status, or -1 if it did not exit normally within the time
    std::string out;
    std::string err;
    std::vector<std::string> outLines;
};

// A diagnostic line as the checker prints it.
struct Printed {
    std::string file;
    int line = 0;
    int column = 0;
    std::string severity;
    std::string text;
};

// Reads a printed diagnostic; false for a line that is none.
bool Parse(const std::string& text, Printed& printed);

// The diagnostics of a run; every line but the last must be one, and the last must not.
std::vector<Printed> Diagnostics(const CheckerRun& run);

// Runs build/pascal-loops-check with the arguments in `folder`, without a display, and waits
// at most a minute for it; a checker that takes longer is killed and reported as status -1.
// With asNobody, a test run by the superuser runs the checker as the user nobody, for whom file
// permissions hold.
CheckerRun RunChecker(const std::vector<std::string>& arguments, const std::string& folder, bool asNobody = false);

// The sample question file's bytes, Windows-1251 with CR LF line ends.
std::string SampleBytes();
// The sample's lines decoded to UTF-8, without line ends.
std::vector<std::string> SampleLines();
// Lines joined with CR LF after each, in Windows-1251.
std::string Cp1251File(const std::vector<std::string>& lines);

}
