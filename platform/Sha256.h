// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// SHA-256 digests, as 64 lowercase hexadecimal digits. The digest itself is worked out by the
// window toolkit's cryptographic hash, never by code of our own.

// The digest of the bytes.
std::string Sha256Hex(std::string_view bytes);

// The digest of the whole file at `path`, read as bytes. Returns 0 and sets `hex`, or returns
// the errno value of the failed open or read and leaves `hex` empty.
int Sha256OfFile(const std::string& path, std::string& hex);

}
