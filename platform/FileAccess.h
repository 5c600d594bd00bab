// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: the opening, reading and closing of a file for the text-file input,
// as the system does them.

#include <cstddef>
#include <string>

namespace platform {

// Opens a name for reading, sharing the file with other readers and keeping writers out while it
// is read. Only a regular file is opened; a name that is something else is refused as denied.
// Returns 0 and the descriptor, or the input-output code of the failure.
int OpenForReading(const std::string& name, int& fdOut);

// Reads up to `size` bytes of a file that OpenForReading opened, again when a signal interrupts
// the read. Returns the count read, 0 at the end of the file, or -1 with errno set.
long ReadOpenFile(int fd, char* into, std::size_t size);

// Closes a file that OpenForReading opened. Returns 0 or the errno value of the failure; an
// interrupted close is none, since the descriptor is gone all the same.
int CloseOpenFile(int fd);

}
