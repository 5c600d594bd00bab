// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Encoding.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using platform::Cp1251ToUtf8;
using platform::DecodeLine;
using platform::IsValidUtf8;

namespace {

using namespace std::string_literals;

// The number of characters in well-formed UTF-8: every byte that is not a continuation byte
// starts one.
std::size_t CharacterCount(const std::string& utf8)
{
    std::size_t count = 0;
    // A byte counts unless its top two bits are 10; for "Я", D0 AF, D0 counts and AF does not,
    // giving 1.
    for (char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Converts one Windows-1251 byte with the system's converter (iconv on Linux, the code page of
// Windows itself there); empty when it has no character.
std::string SystemCp1251ToUtf8(unsigned char byte)
{
#ifdef _WIN32
    const char in[1] = {static_cast<char>(byte)};
    wchar_t wide[4] = {};
    // MB_ERR_INVALID_CHARS makes a byte with no character in code page 1251 fail, so units is 0
    // and the result is empty rather than a default character.
    const int units = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, in, 1, wide, 4);
    if (units <= 0)
        return {};
    char out[16] = {};
    // The byte first becomes UTF-16 and then UTF-8; 16 bytes hold the UTF-8 of up to 4 wide units.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
    return length > 0 ? std::string(out, static_cast<std::size_t>(length)) : std::string();
#else
    // A converter is opened and closed for each byte, so calls share no conversion state; if the
    // system cannot open one, the result is empty.
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // iconv returns (size_t)-1 when it cannot convert the byte, and the partial output is then
    // discarded.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // iconv has moved outPtr past the bytes it wrote, so out to outPtr is exactly the converted
    // character.
    return ok ? std::string(out, outPtr) : std::string();
#endif
}

// Decides whether AgreesWithTheSystemConverter runs or is skipped; it only opens and closes a
// converter.
bool SystemHasCp1251()
{
#ifdef _WIN32
    return IsValidCodePage(1251) != 0;
#else
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
#endif
}

// ---------------------------------------------------------------------------------------------
// Windows-1251 to UTF-8

struct ByteCase {
    unsigned char byte;
    std::string utf8;
};

TEST(EncodingCp1251, KnownCharacters)
{
    // The expected values cover ASCII, both ends of the Cyrillic block C0–FF, Ё and ё, and several
    // punctuation and Ukrainian letters in 80–BF.
    const ByteCase cases[] = {
        {0x41, "A"},
        {0x2B, "+"},
        {0xC0, "А"},
        {0xDF, "Я"},
        {0xE0, "а"},
        {0xFF, "я"},
        {0xA8, "Ё"},
        {0xB8, "ё"},
        {0xB9, "№"},
        {0x88, "€"},
        {0xAB, "«"},
        {0xBB, "»"},
        {0x96, "–"},
        {0x97, "—"},
        {0x85, "…"},
        {0xA0, "\u00A0"},
        {0xB2, "І"},
        {0xB3, "і"},
        {0xA5, "Ґ"},
        {0xB4, "ґ"},
        {0x98, "\xC2\x98"}, // the unassigned byte is kept as U+0098
    };
    for (const auto& c : cases) {
        // Names the failing byte in hex, since the loop's assertions alone would not say which
        // case failed.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.byte));
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(EncodingCp1251, ConvertsAWholeText)
{
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"), "Привет, мир!");
    // Empty input gives empty output.
    EXPECT_EQ(Cp1251ToUtf8(""), "");
}

TEST(EncodingCp1251, EveryByteBecomesOneDistinctCharacter)
{
    std::set<std::string> seen;
    // Across all 256 byte values each result must be valid UTF-8 of exactly one character, and
    // insert().second is false for a repeat, so no two bytes may share a character.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        const std::string utf8 = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        EXPECT_TRUE(IsValidUtf8(utf8));
        EXPECT_EQ(CharacterCount(utf8), 1u);
        EXPECT_TRUE(seen.insert(utf8).second) << "two bytes give the same character";
    }
}

TEST(EncodingCp1251, KeepsNulAndOtherLowBytes)
{
    // The explicit length 5 keeps the embedded NUL, which a C-string constructor would stop at;
    // these bytes must come back unchanged.
    const std::string bytes("a\0b\x01\x7F", 5);
    EXPECT_EQ(Cp1251ToUtf8(bytes), bytes);
}

TEST(EncodingCp1251, AgreesWithTheSystemConverter)
{
    if (!SystemHasCp1251())
        GTEST_SKIP() << "the system has no CP1251 converter";
    // Only the upper half is compared with the system converter.
    for (int b = 0x80; b < 0x100; ++b) {
        // The system converter may give no character here, so SystemCp1251ToUtf8 could return
        // empty; KnownCharacters checks this byte instead.
        if (b == 0x98)
            continue; // unassigned in the code page; our choice is checked above
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))),
            SystemCp1251ToUtf8(static_cast<unsigned char>(b)));
    }
}

// ---------------------------------------------------------------------------------------------
// Strict UTF-8 validation

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

// Makes gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class EncodingIsValidUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(EncodingIsValidUtf8, Judges)
{
    EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// The final lambda turns each name into the test's suffix, so names must be unique and usable as
// identifiers. The cases sit on the edges of strict UTF-8: C0 and C1 leads are always overlong, E0
// needs a second byte of at least A0, F0 at least 90, ED followed by A0 or more encodes a
// surrogate, F4 above 8F exceeds U+10FFFF, and F5 or higher never starts a character.
INSTANTIATE_TEST_SUITE_P(Cases, EncodingIsValidUtf8,
    testing::Values(
        Utf8Case{"Empty", "", true},
        Utf8Case{"Ascii", "plain text 123", true},
        Utf8Case{"Nul", "a\0b"s, true},
        Utf8Case{"Cyrillic", "Вопрос", true},
        Utf8Case{"Lowest2Byte", "\xC2\x80", true},
        Utf8Case{"Highest2Byte", "\xDF\xBF", true},
        Utf8Case{"Lowest3Byte", "\xE0\xA0\x80", true},
        Utf8Case{"Euro", "\xE2\x82\xAC", true},
        Utf8Case{"LastBeforeSurrogates", "\xED\x9F\xBF", true},
        Utf8Case{"FirstAfterSurrogates", "\xEE\x80\x80", true},
        Utf8Case{"Highest3Byte", "\xEF\xBF\xBF", true},
        Utf8Case{"Lowest4Byte", "\xF0\x90\x80\x80", true},
        Utf8Case{"Emoji", "\xF0\x9F\x98\x80", true},
        Utf8Case{"HighestCharacter", "\xF4\x8F\xBF\xBF", true},
        Utf8Case{"ByteOrderMark", "\xEF\xBB\xBF", true},
        Utf8Case{"OverlongC0", "\xC0\xAF", false},
        Utf8Case{"OverlongC1", "\xC1\xBF", false},
        Utf8Case{"Overlong3Byte", "\xE0\x9F\xBF", false},
        Utf8Case{"Overlong4Byte", "\xF0\x8F\xBF\xBF", false},
        Utf8Case{"FirstSurrogate", "\xED\xA0\x80", false},
        Utf8Case{"LastSurrogate", "\xED\xBF\xBF", false},
        Utf8Case{"AboveHighest", "\xF4\x90\x80\x80", false},
        Utf8Case{"LeadF5", "\xF5\x80\x80\x80", false},
        Utf8Case{"LeadFF", "\xFF", false},
        Utf8Case{"LoneContinuation", "a\x80z", false},
        Utf8Case{"TruncatedAtEnd", "ok\xE2\x82", false},
        Utf8Case{"LeadThenAscii", "\xD1z", false},
        Utf8Case{"ThirdByteNotContinuation", "\xE2\x82z", false},
        Utf8Case{"FourthByteNotContinuation", "\xF0\x9F\x98z", false},
        Utf8Case{"Cp1251Text", "\xC2\xEE\xEF\xF0\xEE\xF1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodingUtf8View, LooksOnlyAtTheBytesItIsGiven)
{
    // The bytes after the view would complete each sequence; a check that read past the end of
    // the view would take the cut sequence for a whole one.
    const std::string whole = "\xE2\x82\xAC\xF0\x9F\x98\x80";
    // The first two bytes of the three-byte euro sequence, cut before its last byte.
    EXPECT_FALSE(IsValidUtf8(std::string_view(whole).substr(0, 2)));
    EXPECT_FALSE(IsValidUtf8(std::string_view(whole).substr(0, 1)));
    // Bytes 3 to 5 are the four-byte sequence without its fourth byte.
    EXPECT_FALSE(IsValidUtf8(std::string_view(whole).substr(3, 3)));
    EXPECT_TRUE(IsValidUtf8(std::string_view(whole).substr(0, 3)));
    // The cut sequence fails UTF-8, so the view is decoded as Windows-1251, one character per
    // byte, the last byte 98 becoming U+0098.
    EXPECT_EQ(DecodeLine(std::string_view(whole).substr(3, 3)), "рџ\xC2\x98");
}

// ---------------------------------------------------------------------------------------------
// Line decoding

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class EncodingDecodeLine : public testing::TestWithParam<DecodeCase> {};

TEST_P(EncodingDecodeLine, Decodes)
{
    EXPECT_EQ(DecodeLine(GetParam().bytes), GetParam().text);
}

// As for the validation cases, each name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, EncodingDecodeLine,
    testing::Values(
        DecodeCase{"Empty", "", ""},
        DecodeCase{"AsciiUnchanged", "+ for i := 1 to 10 do", "+ for i := 1 to 10 do"},
        DecodeCase{"AsciiNulKept", "a\0b"s, "a\0b"s},
        DecodeCase{"Utf8Unchanged", "+Цикл с параметром", "+Цикл с параметром"},
        DecodeCase{"Cp1251Converted", "+\xD6\xE8\xEA\xEB \xF1 \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xEE\xEC",
            "+Цикл с параметром"},
        DecodeCase{"Cp1251YoAndNumberSign", "\xA8\xEB\xEA\xE0 \xB9 5", "Ёлка № 5"},
        // One byte that breaks UTF-8 sends the whole line to Windows-1251: D1 8F FF.
        DecodeCase{"InvalidUtf8FallsBack", "\xD1\x8F\xFF", "СЏя"},
        DecodeCase{"OverlongFallsBack", "\xC0\xAF", "АЇ"},
        DecodeCase{"SurrogateFallsBack", "\xED\xA0\x80", "н\u00A0Ђ"},
        DecodeCase{"UnassignedByteIsOneCharacter", "a\x98z", "a\xC2\x98z"},
        // A Windows-1251 text that happens to be valid UTF-8 is read as UTF-8: "Р°" is "а".
        DecodeCase{"ValidUtf8Wins", "\xD0\xB0", "а"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// UTF-16 and decoding a line in place

TEST(EncodingUtf16, SurrogatePairsAreJoinedAndLoneOnesReplaced)
{
    // Each case lists the UTF-16 units fed in and the UTF-8 expected after Finish.
    const struct {
        const char* name;
        std::vector<char16_t> units;
        const char* utf8;
    } cases[] = {
        { "plain", { u'A', u'Ж' }, "AЖ" },
        { "pair", { 0xD83D, 0xDE00 }, "😀" },
        { "low alone", { 0xDE00, u'a' }, "\xEF\xBF\xBD" "a" },
        { "high before a character", { 0xD83D, u'a' }, "\xEF\xBF\xBD" "a" },
        { "high at the end", { u'a', 0xD83D }, "a\xEF\xBF\xBD" },
        { "two highs, then a low", { 0xD83D, 0xD83D, 0xDE00 }, "\xEF\xBF\xBD😀" },
    };
    // A fresh decoder per case, so a high surrogate held from one case cannot join the next case's
    // first unit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Utf16Decoder decoder;
        std::string out;
        for (char16_t unit : c.units)
            decoder.Put(unit, out);
        // Finish is needed for a trailing high surrogate; without it "high at the end" would lose
        // the replacement character.
        decoder.Finish(out);
        EXPECT_EQ(out, c.utf8);
    }
    // Ж is U+0416: with true the first byte is taken as the low one, 16 then 04; with false the
    // first byte is the high one, 04 then 16.
    EXPECT_EQ(platform::Utf16Decoder::Unit(0x16, 0x04, true), u'Ж');
    EXPECT_EQ(platform::Utf16Decoder::Unit(0x04, 0x16, false), u'Ж');
}

TEST(EncodingInPlace, DecodingALineGivesWhatDecodingACopyGives)
{
    // The lines cover ASCII, Windows-1251, UTF-8, the invalid pair FF FE that falls back to
    // Windows-1251, and an empty line.
    for (std::string line : { std::string("plain"), std::string("\xcf\xf0\xe8\xe2\xe5\xf2"), std::string("Привет"),
             std::string("\xff\xfe"), std::string() }) {
        std::string copy = platform::DecodeLine(line);
        // The scratch buffer starts non-empty, so any left-over contents that leaked into the
        // decoded line would make it differ from the copy.
        std::string scratch = "left over";
        platform::DecodeLineInPlace(line, scratch);
        EXPECT_EQ(line, copy);
    }
}

}
