// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words for a failure of the system's file calls, carried as an errno value (the Windows side
// gives one for the system's own error codes too): its symbolic name for a report that a teacher
// passes on, and what it means in Russian, for the program, the checker and the results tool alike.

#include <string>

namespace platform {

// The symbolic name of an errno value ("ENOSPC"), or "код N" for a value without one.
std::string ErrorName(int error);

// What the failure means, in Russian, of a file or a folder and without naming either ("нет прав",
// "на диске нет места"); a value without words of its own is told by its number and name.
std::string ErrorReason(int error);

}
