// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's own converters of the Cyrillic single-byte encodings and of UTF-16, as each system
// has them, for the teacher's checker, which names the encoding a file is in.

#include <array>
#include <string>
#include <string_view>

namespace platform {

enum class SingleByteEncoding {
    Windows1251,
    Koi8R,
    Cp866,
    Iso8859_5,
    MacCyrillic,
};

// The characters of the 128 upper bytes of the encoding, as the system's converter gives them
// one byte at a time; U+FFFD where the encoding has no character or the system no converter.
using UpperHalf = std::array<char32_t, 128>;
UpperHalf UpperHalfOf(SingleByteEncoding encoding);

// Converts UTF-16 text, without its byte-order mark, to UTF-8 with the system's converter. A
// malformed or unpaired unit becomes one U+FFFD, and so does an odd last byte.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

}
