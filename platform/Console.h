// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: a console program's command line and output, as each system gives
// them, in UTF-8.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments in UTF-8, the program's own name first; on a system that hands them
// over in another form, they are taken from the system and not from argv.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Writes UTF-8 text to stdout or stderr: to a console as the characters it stands for, and
// elsewhere (a file, a pipe) as the UTF-8 bytes themselves.
void WriteText(std::FILE* stream, std::string_view text);

}
