// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The characters of UTF-8 text: the one place that takes UTF-8 apart and puts it together, for the
// layer, the program and the checker alike. Nothing here needs a window toolkit.
namespace platform {

// Appends the UTF-8 form of a character (U+0000..U+10FFFF, surrogates excluded) to `out`.
void AppendUtf8(char32_t character, std::string& out);

// The UTF-8 form of a sequence of characters.
std::string Utf8FromCodePoints(std::u32string_view characters);

// The first `limit` characters of well-formed UTF-8 text as code points. A line may be hundreds of
// megabytes long, so only as much as is asked for is decoded.
std::u32string CodePoints(std::string_view text, std::size_t limit = std::u32string::npos);

// The number of characters of UTF-8 text: every byte that is not a continuation byte starts one.
std::size_t CharacterCount(std::string_view text);
inline std::size_t CharacterCount(const char* utf8, std::size_t size)
{
    return CharacterCount(std::string_view(utf8, size));
}

// The byte length of the first count characters of UTF-8 text, or of all of it if it is shorter.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t count);

// Where the last character of UTF-8 text starts: at its last byte that is not a continuation
// byte (0 for an empty text).
std::size_t LastCharacterStart(std::string_view text);

// True for the control characters: U+0000..U+001F (the tab among them), U+007F and
// U+0080..U+009F.
bool IsControlCharacter(char32_t character);

// The control character whose UTF-8 form starts at byte `at` of the text: its length in bytes
// (1 for U+0000..U+001F and U+007F, 2 for U+0080..U+009F, whose form is C2 80..C2 9F), with the
// character in `character`; 0 when no control character starts there. The text need not be
// well-formed: only these forms count.
std::size_t ControlCharacterAt(std::string_view text, std::size_t at, char32_t& character);

}
