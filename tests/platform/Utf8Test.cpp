// SPDX-License-Identifier: GPL-3.0-or-later
// The text toolkit: the characters of UTF-8 text.

#include "platform/Encoding.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(Utf8, CodePointsCountsAndAppendingAgree)
{
    // The last case pairs the C1 control U+0085 with its two UTF-8 bytes, so control characters
    // decode and encode like any others.
    const struct {
        const char* text;
        std::u32string characters;
    } cases[] = {
        { "", U"" },
        { "abc", U"abc" },
        { "Вопрос", U"Вопрос" },
        { "a€b", U"a€b" },
        { "x😀y", U"x😀y" },
        { "\t\x7F\xC2\x85", U"\t\x7F\x85" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodePoints(c.text), c.characters);
        // Encoding the decoded characters must give back exactly the original bytes.
        EXPECT_EQ(Utf8FromCodePoints(c.characters), c.text);
        // CharacterCount counts characters, not bytes: "x😀y" is 6 bytes but 3 characters.
        EXPECT_EQ(CharacterCount(c.text), c.characters.size());
        std::string appended;
        for (char32_t character : c.characters)
            AppendUtf8(character, appended);
        EXPECT_EQ(appended, c.text);
        // Only as many characters as asked for are decoded.
        EXPECT_EQ(CodePoints(c.text, 2), c.characters.substr(0, 2));
    }
}

TEST(Utf8, TheLastCharacterStartsAtItsLeadByte)
{
    const struct {
        const char* text;
        std::size_t start;
    } cases[] = {
        { "", 0 },
        { "a", 0 },
        { "ab", 1 },
        { "аб", 2 },
        { "a😀", 1 },
        { "Ошибка.", 12 },
    };
    // The result is a byte offset: "Ошибка." has six two-byte letters, so the final '.' starts at
    // byte 12, and the 4-byte emoji in "a😀" starts at 1.
    for (const auto& c : cases)
        EXPECT_EQ(LastCharacterStart(c.text), c.start) << c.text;
}

TEST(Utf8, ControlCharactersAreTheC0RangeDeleteAndTheC1Range)
{
    // Both ends of each range: 0x00 and 0x1F for C0, 0x7F for delete, and 0x80 and 0x9F for C1.
    for (char32_t c : { 0x00u, 0x09u, 0x0Au, 0x1Fu, 0x7Fu, 0x80u, 0x85u, 0x9Fu })
        EXPECT_TRUE(IsControlCharacter(c)) << static_cast<unsigned>(c);
    // Just outside the ranges: the space 0x20, the no-break space 0xA0, and ordinary letters.
    for (char32_t c : { 0x20u, 0x41u, 0x7Eu, 0xA0u, 0x410u, 0xFFFDu })
        EXPECT_FALSE(IsControlCharacter(c)) << static_cast<unsigned>(c);

    // Each case gives a byte offset, the expected byte length of a control character found there
    // (0 for none) and the character itself.
    const struct {
        std::string text;
        std::size_t at;
        std::size_t length;
        char32_t character;
    } cases[] = {
        { "\t", 0, 1, U'\t' },
        { "a\x1F", 1, 1, 0x1F },
        { std::string("\0", 1), 0, 1, 0 },
        { "\x7F", 0, 1, 0x7F },
        { "a\xC2\x85", 1, 2, 0x85 },
        { "\xC2\x80", 0, 2, 0x80 },
        { "\xC2\x9F", 0, 2, 0x9F },
        { "\xC2\xA0", 0, 0, 0 },  // the no-break space is no control character
        { "\xC2", 0, 0, 0 },      // a lead byte at the end of the text
        { "\xC2\x85", 1, 0, 0 },  // a continuation byte on its own
        { "Ж", 0, 0, 0 },
        { "a", 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // Starts at 0xFFFF, which no case expects, so a match cannot come from the starting value.
        char32_t character = 0xFFFF;
        EXPECT_EQ(ControlCharacterAt(c.text, c.at, character), c.length) << c.text << " at " << c.at;
        // The character is compared only when one was found, since a length of 0 leaves it
        // unspecified by the cases.
        if (c.length > 0) {
            EXPECT_EQ(character, c.character) << c.text << " at " << c.at;
        }
    }
}

}
