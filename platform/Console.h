// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A console program's command line, output and console, as each system gives them
// (posix/Console.cpp, win32/Console.cpp), in UTF-8: the teacher's tools stand on them.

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

// Whether the console the program writes to was made for it alone: on Windows, a program started
// from Explorer (double-clicked, a file dropped on its icon, a shortcut) has a console window of
// its own, which closes as it ends. Never on a system whose programs run in the user's terminal.
// Told once, at the first call: a tool asks as it starts.
bool OwnsConsole();

// In a console of the program's own, says «Нажмите любую клавишу…» and waits for a key, so that
// the user can read what the program wrote before its window closes; elsewhere does nothing.
void WaitForKeyInOwnConsole();

// Opens a file in the program the desktop opens its kind with (a page in the default browser):
// xdg-open on Linux, the shell's "open" on Windows. It does not wait for that program. Returns
// the reason it could not be started, or nothing.
std::string OpenWithDesktop(const std::string& path);

}
