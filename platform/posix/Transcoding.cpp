// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Transcoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

const char* IconvName(SingleByteEncoding encoding)
{
    switch (encoding) {
    case SingleByteEncoding::Windows1251: return "CP1251";
    case SingleByteEncoding::Koi8R: return "KOI8-R";
    case SingleByteEncoding::Cp866: return "CP866";
    case SingleByteEncoding::Iso8859_5: return "ISO-8859-5";
    case SingleByteEncoding::MacCyrillic: return "MACCYRILLIC";
    }
    // Reached only for a value outside the listed encodings, which falls back to CP1251.
    return "CP1251";
}

}

UpperHalf UpperHalfOf(SingleByteEncoding encoding)
{
    // Entry i holds the character of byte 0x80 + i; for example, byte 0xC0 is at index 0x40. Bytes
    // that do not convert stay U+FFFD, and so do all of them if the converter cannot be opened.
    UpperHalf table;
    table.fill(U'\uFFFD');
    iconv_t converter = iconv_open("UTF-32LE", IconvName(encoding));
    if (converter == reinterpret_cast<iconv_t>(-1))
        return table;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[8] = {};
        char* inPointer = &in;
        std::size_t inLeft = 1;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        // Resets the converter's state so that no byte's conversion depends on the one before it.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Eight output bytes with four left means exactly one UTF-32 character was written; it is
        // assembled least significant byte first.
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 4)
            table[byte - 0x80] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
    iconv_close(converter);
    return table;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    iconv_t converter = iconv_open("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
    // A converter that cannot be opened gives an empty string.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    // Output is drained through a 4096-byte buffer. E2BIG only means the buffer filled, and the
    // loop goes on converting.
    std::string buffer(4096, '\0');
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A malformed or unpaired unit: one replacement character for its two bytes.
            out += "\xEF\xBF\xBD";
            // Skipping two bytes keeps the input on unit boundaries. A lone trailing byte is
            // skipped by itself, since inLeft is then 1.
            const std::size_t skip = std::min<std::size_t>(inLeft, 2);
            in += skip;
            inLeft -= skip;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return out;
}

}
