// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: the opening of a file for the text-file input, as the system does it.

#include <string>

namespace platform {

// Opens a name for reading, sharing the file with other readers and keeping writers out while it
// is read. Only a regular file is opened; a name that is something else is refused as denied.
// Returns 0 and the descriptor, or the input-output code of the failure.
int OpenForReading(const std::string& name, int& fdOut);

}
