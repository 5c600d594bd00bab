// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// The names a journal record keeps of where a test was taken, as the system gives them.

// The login name of the process's effective user, or its number where the user database has
// no name for it.
std::string LoginName();

// The computer's name (the host name), or an empty text where the system gives none.
std::string ComputerName();

}
