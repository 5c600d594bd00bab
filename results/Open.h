// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace results {

// Opens a file in the program the desktop opens its kind with (a page in the default browser):
// xdg-open on Linux, the shell's "open" on Windows. It does not wait for that program. Returns
// the reason it could not be started, or nothing.
std::string OpenWithDesktop(const std::string& path);

}
