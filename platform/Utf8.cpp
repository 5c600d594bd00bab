// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8.h"

#include <algorithm>

namespace platform {

namespace {

bool IsContinuationByte(char byte)
{
    // A continuation byte has the bit form 10xxxxxx: 0xB9 & 0xC0 gives 0x80 and counts, while the
    // lead byte 0xD0 gives 0xC0 and does not.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Two bytes carry 11 bits, five in the lead and six after: U+0439 gives 0xC0 | 0x10 = 0xD0
        // and 0x80 | 0x39 = 0xB9, so D0 B9.
        const char bytes[2] = { static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)) };
        out.append(bytes, 2);
    } else if (c < 0x10000) {
        const char bytes[3] = { static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F)) };
        out.append(bytes, 3);
    } else {
        const char bytes[4] = { static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F)) };
        out.append(bytes, 4);
    }
}

std::string Utf8FromCodePoints(std::u32string_view characters)
{
    std::string result;
    for (char32_t c : characters)
        AppendUtf8(c, result);
    return result;
}

std::u32string CodePoints(std::string_view text, std::size_t limit)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size() && result.size() < limit;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte alone, since the text is taken as well-formed; a
        // character cut off at the end is built from the bytes there are, and stepping past it
        // ends the loop.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // For D0 B9 the lead gives 0xD0 & 0x1F = 0x10, and the second byte makes (0x10 << 6) |
        // 0x39 = 0x439.
        result.push_back(c);
        i += length;
    }
    return result;
}

std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t character = 0; character < count && at < text.size(); ++character) {
        // Step over one character: its lead byte and the continuation bytes after it.
        ++at;
        while (at < text.size() && IsContinuationByte(text[at]))
            ++at;
    }
    // A count beyond the text's characters yields the whole size: for D0 B9 61 and count 1 the
    // result is 2, for count 5 it is 3.
    return at;
}

std::size_t LastCharacterStart(std::string_view text)
{
    if (text.empty())
        return 0;
    std::size_t last = text.size() - 1;
    // Stopping at 0 means a text of only continuation bytes also gives 0.
    while (last > 0 && IsContinuationByte(text[last]))
        --last;
    return last;
}

bool IsControlCharacter(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

std::size_t ControlCharacterAt(std::string_view text, std::size_t at, char32_t& character)
{
    // The byte at `at` is read without a check, so `at` must lie inside the text.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
        character = byte;
        return 1;
    }
    // C2 adds 0x80 to the low six bits of the second byte, so the character equals that byte: C2
    // 85 is U+0085.
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (second >= 0x80 && second <= 0x9F) {
            character = second;
            return 2;
        }
    }
    return 0;
}

}
