// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text decoding for lines read from teachers' files. A teacher may save a file as Windows-1251
// (the code page of the program's own Russian texts) or as UTF-8 (the usual choice of a Linux
// editor); the program holds all its texts as UTF-8.

// How a line of a teacher's file was decoded. A line of plain ASCII reads the same in every 8-bit
// encoding and is told apart from the others, so that a file's mix of encodings can be judged.
enum class LineEncoding {
    Ascii,
    Utf8,
    Windows1251,
    Utf16LittleEndian,
    Utf16BigEndian,
};

// Converts Windows-1251 bytes to UTF-8, one byte to one character. Bytes below 0x80 are kept
// as they are (NUL included). The one byte that Windows-1251 leaves unassigned, 0x98, becomes
// the character U+0098, so that it still counts as one character and no byte is lost.
std::string Cp1251ToUtf8(std::string_view bytes);
// The same conversion, appended to `out`.
void AppendCp1251AsUtf8(std::string_view bytes, std::string& out);

// True when the bytes are well-formed UTF-8 in the strict sense: every sequence is the
// shortest form of its character, and no sequence stands for a surrogate (U+D800..U+DFFF)
// or for a value above U+10FFFF. An empty text is valid.
bool IsValidUtf8(std::string_view bytes);

// Decodes one line of a teacher's file to UTF-8. A line that is valid UTF-8 and holds at least
// one byte above 0x7F is taken to be UTF-8 and returned unchanged; every other line is read as
// Windows-1251. Each line is judged on its own, so a file that mixes both still reads well.
// A pure ASCII line comes back unchanged either way.
std::string DecodeLine(std::string_view bytes);

// Decodes a line as DecodeLine does, in place: a line that needs no conversion is not copied, and
// a converted one is built in `scratch`, whose memory the two strings then swap, so a reader that
// keeps both strings from line to line needs no new memory for each line. Returns how the line
// was read: Ascii, Utf8 or Windows1251.
LineEncoding DecodeLineInPlace(std::string& line, std::string& scratch);

// Decodes UTF-16 one code unit at a time into UTF-8: a surrogate pair becomes its character, and
// a surrogate without its partner becomes U+FFFD. A high surrogate waits inside the decoder for the
// unit after it, so a text may be fed in pieces; Finish ends the text.
class Utf16Decoder {
public:
    // The code unit of two bytes in the given byte order.
    static char16_t Unit(unsigned char first, unsigned char second, bool littleEndian)
    {
        return static_cast<char16_t>(littleEndian ? (first | (second << 8)) : ((first << 8) | second));
    }

    // Appends what the unit completes to `out`.
    void Put(char16_t unit, std::string& out);
    // Ends the text: a high surrogate still waiting becomes U+FFFD.
    void Finish(std::string& out);

private:
    char16_t m_high = 0;
};

// The character that stands for one that could not be decoded.
constexpr char32_t kReplacementCharacter = 0xFFFD;

}

namespace platform {

// The part of UTF-8 text from its index-th character on, characters counted from 1. An index
// past the end gives an empty text.
std::string CopyFrom(std::string_view text, std::size_t index);

// Deletes count characters of UTF-8 text in place from its index-th character on, characters
// counted from 1; what lies past the end is not there to delete.
void Delete(std::string& text, std::size_t index, std::size_t count);

}
