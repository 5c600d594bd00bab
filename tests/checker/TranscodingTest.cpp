// SPDX-License-Identifier: GPL-3.0-or-later
// The system's converters of the Cyrillic encodings and of UTF-16, which the checker's recognition
// of a file's encoding stands on: each system's converter must give the same letters for the same
// bytes, so these cases run on Linux and on Windows alike.
#include "platform/Transcoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::SingleByteEncoding;

constexpr char32_t kCapitalA = U'\u0410';
constexpr char32_t kSmallA = U'\u0430';
constexpr char32_t kCapitalYo = U'\u0401';
constexpr char32_t kSmallYo = U'\u0451';

// Where each of the 66 Russian letters stands in an encoding: А…Я and а…я (without Ё and ё),
// then Ё and ё.
struct Layout {
    const char* name;
    SingleByteEncoding encoding;
    unsigned char capitals[32];
    unsigned char smalls[32];
    unsigned char capitalYo;
    unsigned char smallYo;
};

// A run of 32 bytes from `first`, or two runs of 16 as CP866 has its small letters.
void Run(unsigned char* bytes, unsigned first, unsigned secondHalf = 0)
{
    for (unsigned i = 0; i < 32; ++i)
        bytes[i] = static_cast<unsigned char>(i < 16 || secondHalf == 0 ? first + i : secondHalf + i - 16);
}

std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts;
    Layout cp1251 { "Windows-1251", SingleByteEncoding::Windows1251, {}, {}, 0xA8, 0xB8 };
    Run(cp1251.capitals, 0xC0);
    Run(cp1251.smalls, 0xE0);
    Layout iso { "ISO 8859-5", SingleByteEncoding::Iso8859_5, {}, {}, 0xA1, 0xF1 };
    Run(iso.capitals, 0xB0);
    Run(iso.smalls, 0xD0);
    Layout cp866 { "CP866", SingleByteEncoding::Cp866, {}, {}, 0xF0, 0xF1 };
    Run(cp866.capitals, 0x80);
    Run(cp866.smalls, 0xA0, 0xE0);
    Layout mac { "Mac Cyrillic", SingleByteEncoding::MacCyrillic, {}, {}, 0xDD, 0xDE };
    Run(mac.capitals, 0x80);
    Run(mac.smalls, 0xE0);
    mac.smalls[31] = 0xDF; // я stands before the run of the other small letters
    // KOI8-R orders the letters by the Latin ones they sound like: the small letters from 0xC0 and
    // the capitals 32 bytes above them, in the order of "юабцдефгхийклмнопярстужвьызшэщчъ".
    Layout koi8 { "KOI8-R", SingleByteEncoding::Koi8R, {}, {}, 0xB3, 0xA3 };
    const char32_t order[32] = { U'ю', U'а', U'б', U'ц', U'д', U'е', U'ф', U'г', U'х', U'и', U'й', U'к', U'л',
        U'м', U'н', U'о', U'п', U'я', U'р', U'с', U'т', U'у', U'ж', U'в', U'ь', U'ы', U'з', U'ш', U'э', U'щ',
        U'ч', U'ъ' };
    for (unsigned byte = 0; byte < 32; ++byte) {
        const unsigned letter = static_cast<unsigned>(order[byte] - kSmallA);
        koi8.smalls[letter] = static_cast<unsigned char>(0xC0 + byte);
        koi8.capitals[letter] = static_cast<unsigned char>(0xE0 + byte);
    }
    layouts = { cp1251, iso, cp866, mac, koi8 };
    return layouts;
}

TEST(Transcoding, EveryRussianLetterStandsAtItsByteInEachEncoding)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        const platform::UpperHalf table = platform::UpperHalfOf(layout.encoding);
        for (unsigned letter = 0; letter < 32; ++letter) {
            EXPECT_EQ(table[layout.capitals[letter] - 0x80], kCapitalA + letter) << "capital " << letter;
            EXPECT_EQ(table[layout.smalls[letter] - 0x80], kSmallA + letter) << "small " << letter;
        }
        EXPECT_EQ(table[layout.capitalYo - 0x80], kCapitalYo);
        EXPECT_EQ(table[layout.smallYo - 0x80], kSmallYo);
    }
}

TEST(Transcoding, TheSignsOfRussianTextsAndTheUnassignedByteOfWindows1251)
{
    const platform::UpperHalf table = platform::UpperHalfOf(SingleByteEncoding::Windows1251);
    const struct {
        unsigned char byte;
        char32_t character;
    } cases[] = {
        { 0xAB, U'«' }, { 0xBB, U'»' }, { 0x97, U'—' }, { 0x96, U'–' }, { 0xB9, U'№' }, { 0x85, U'…' },
        { 0x98, U'\uFFFD' },
    };
    for (const auto& item : cases)
        EXPECT_EQ(table[item.byte - 0x80], item.character) << "byte " << static_cast<unsigned>(item.byte);
}

TEST(Transcoding, Utf16InBothByteOrdersWithEachMalformedUnitReplacedOnce)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string littleEndian;
        std::string utf8;
    } cases[] = {
        { "Russian letters", std::string("\x1F\x04\x40\x04\x38\x04", 6), "При" },
        { "a pair for a character beyond the first plane", std::string("A\0\x3D\xD8\x00\xDE", 6), "A\xF0\x9F\x98\x80" },
        { "a high surrogate without its pair", std::string("\x3D\xD8" "A\0", 4), replacement + "A" },
        { "a low surrogate alone", std::string("\x00\xDE" "B\0", 4), replacement + "B" },
        { "an odd last byte", std::string("C\0D", 3), "C" + replacement },
        { "nothing", std::string(), std::string() },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(platform::Utf16ToUtf8(item.littleEndian, false), item.utf8);
        std::string bigEndian = item.littleEndian;
        for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2)
            std::swap(bigEndian[i], bigEndian[i + 1]);
        EXPECT_EQ(platform::Utf16ToUtf8(bigEndian, true), item.utf8);
    }
}

}
