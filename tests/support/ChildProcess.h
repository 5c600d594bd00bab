// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The running of a real program of the project (the checker, the results tool, a test's helper)
// as a child process on POSIX, with its output caught and its time bounded.

#include <string>
#include <vector>

namespace tests {

struct ProgramRun {
    bool ran = false;     // it ended by itself within its time
    int status = -1;      // its exit status, when it exited
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct ProgramOptions {
    std::vector<std::string> environment; // NAME=VALUE added to the tests' own environment
    std::vector<std::string> unset;       // names taken out of that environment
    bool asNobody = false;                // run as the user and group nobody (65534)
    std::string folder = "/";             // the folder it starts in
    int timeoutSeconds = 60;              // after that it is killed, and has not run
};

// Runs argv[0], a path, with the arguments. Under the leak checker the program's standard error
// stays its own: the summary of the suppressed leaks of system libraries is not printed.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

}
