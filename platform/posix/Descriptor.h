// SPDX-License-Identifier: GPL-3.0-or-later
// The two loops of reading and writing an open file descriptor on POSIX: a signal may interrupt
// either, and a write may take fewer bytes than it was given. The platform's POSIX sources and the
// teacher's results tool share them; none of them closes the descriptor, which stays its owner's.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

// Writes the whole of the bytes. Returns 0, or the errno value of the failure (EIO for a write
// that took nothing, which would otherwise repeat for ever).
int WriteWhole(int fd, std::string_view bytes);

// Reads to the end of the file, handing each piece read to take in turn, and stops early when take
// returns false. Returns 0, or the errno value of the failure.
int ReadPieces(int fd, const std::function<bool(std::string_view piece)>& take);

}
