// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Encoding.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextTools, CopyFromAndDeleteCountCharactersNotBytes)
{
    // The index counts characters from 1, not bytes: in "aЯb" the 'Я' takes two bytes, yet
    // CopyFrom from 3 gives "b" and deleting at 3 leaves "aЯ".
    const struct {
        const char* text;
        size_t index;
        const char* copied;
        const char* afterDeletingOne;
    } cases[] = {
        { "+Ответ", 2, "Ответ", "Ответ" },
        { "ЖКто?", 2, "Кто?", "Кто?" },
        { "№1", 2, "1", "1" },
        { "?", 2, "", "" },
        { "", 2, "", "" },
        { "abc", 1, "abc", "bc" },
        { "abc", 3, "c", "ab" },
        { "abc", 9, "", "abc" },
        { "aЯb", 3, "b", "aЯ" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyFrom(c.text, c.index), c.copied) << c.text << " from " << c.index;
        std::string text = c.text;
        // The first character is what the question reader drops; other indexes delete one there.
        Delete(text, c.index == 2 ? 1 : c.index, 1);
        EXPECT_EQ(text, c.afterDeletingOne) << c.text << " at " << c.index;
    }
    std::string text = "Привет, мир";
    // A count past the end deletes only to the end: the 7th character is the comma, so "Привет"
    // remains.
    Delete(text, 7, 100);
    EXPECT_EQ(text, "Привет");
    // Index 0 is before the first character, and nothing is deleted.
    Delete(text, 0, 3);
    EXPECT_EQ(text, "Привет");
    // The byte length of the first N characters: one Cyrillic letter is 2 bytes, and asking for 5
    // stops at the text's 4 bytes.
    EXPECT_EQ(Utf8PrefixLength("Пр", 1), 2u);
    EXPECT_EQ(Utf8PrefixLength("Пр", 5), 4u);
}
