// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The characters of the Windows-1251 bytes 0x80..0xBF. The bytes 0xC0..0xFF are the Russian
// alphabet А..я (U+0410..U+044F) in order and are computed instead of listed.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98: unassigned, kept as U+0098
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

constexpr char32_t Cp1251Character(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kUpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

// The UTF-8 form of one byte of the upper half (0x80..0xFF): its length (2 or 3) and its bytes,
// padded to four so that a form is always copied whole.
struct Utf8Form {
    unsigned char length;
    char bytes[4];
};

struct Utf8Forms {
    Utf8Form form[128];
};

constexpr Utf8Forms MakeForms()
{
    Utf8Forms forms {};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char32_t c = Cp1251Character(static_cast<unsigned char>(byte));
        Utf8Form& form = forms.form[byte - 0x80];
        if (c < 0x800) {
            form.length = 2;
            form.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            form.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            form.length = 3;
            form.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            form.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            form.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return forms;
}

// The table is computed when the program is compiled.
constexpr Utf8Forms kForms = MakeForms();

// True when none of the eight bytes at p is above 0x7F.
bool EightAscii(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

}

void AppendCp1251AsUtf8(std::string_view bytes, std::string& out)
{
    // The bytes are converted a block at a time into a buffer that stays in the cache, and each
    // block is appended whole: the output string is written once and never grown byte by byte.
    constexpr std::size_t kBlock = 4096;
    char buffer[3 * kBlock + 8];
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const auto* blockEnd = p + std::min<std::size_t>(kBlock, static_cast<std::size_t>(end - p));
        char* w = buffer;
        while (p < blockEnd) {
            const unsigned char byte = *p;
            if (byte >= 0x80) {
                const Utf8Form& form = kForms.form[byte - 0x80];
                std::memcpy(w, form.bytes, 4);
                w += form.length;
                ++p;
            } else if (blockEnd - p >= 8 && EightAscii(p)) {
                // A run of ASCII goes over eight bytes at a time.
                std::memcpy(w, p, 8);
                p += 8;
                w += 8;
            } else {
                *w++ = static_cast<char>(byte);
                ++p;
            }
        }
        out.append(buffer, static_cast<std::size_t>(w - buffer));
    }
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    AppendCp1251AsUtf8(bytes, out);
    return out;
}

namespace {

// What a check of UTF-8 found: not valid, valid and all ASCII, or valid with bytes above 0x7F.
enum class Utf8Check {
    Invalid,
    Ascii,
    Utf8,
};

Utf8Check CheckUtf8(std::string_view bytes)
{
    bool aboveAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Runs of plain ASCII are stepped over eight bytes at a time.
        if (end - p >= 8 && EightAscii(p)) {
            p += 8;
            continue;
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        aboveAscii = true;
        // The lead byte fixes the length of the sequence and the range allowed for its second
        // byte; the narrowed ranges after E0, ED, F0 and F4 shut out overlong forms, surrogates
        // and values above U+10FFFF. The bytes after the second are always 0x80..0xBF.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char highest = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                highest = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                highest = 0x8F;
        } else {
            return Utf8Check::Invalid; // a continuation byte without a lead, C0, C1 or F5..FF
        }
        if (end - p < length)
            return Utf8Check::Invalid;
        if (p[1] < low || p[1] > highest)
            return Utf8Check::Invalid;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return Utf8Check::Invalid;
        }
        p += length;
    }
    return aboveAscii ? Utf8Check::Utf8 : Utf8Check::Ascii;
}

}

bool IsValidUtf8(std::string_view bytes)
{
    return CheckUtf8(bytes) != Utf8Check::Invalid;
}

// Pure ASCII is valid UTF-8 and reads the same in both encodings, so one check decides.
LineEncoding DecodeLineInPlace(std::string& line, std::string& scratch)
{
    switch (CheckUtf8(line)) {
    case Utf8Check::Ascii:
        return LineEncoding::Ascii;
    case Utf8Check::Utf8:
        return LineEncoding::Utf8;
    case Utf8Check::Invalid:
        break;
    }
    scratch.clear();
    scratch.reserve(line.size() * 2);
    AppendCp1251AsUtf8(line, scratch);
    line.swap(scratch);
    return LineEncoding::Windows1251;
}

void Utf16Decoder::Put(char16_t unit, std::string& out)
{
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (m_high != 0)
            AppendUtf8(0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00), out);
        else
            AppendUtf8(kReplacementCharacter, out);
        m_high = 0;
        return;
    }
    Finish(out);
    if (unit >= 0xD800 && unit <= 0xDBFF)
        m_high = unit;
    else
        AppendUtf8(unit, out);
}

void Utf16Decoder::Finish(std::string& out)
{
    if (m_high != 0)
        AppendUtf8(kReplacementCharacter, out);
    m_high = 0;
}

std::string DecodeLine(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Cp1251ToUtf8(bytes);
}

}

namespace platform {

std::string CopyFrom(std::string_view text, std::size_t index)
{
    return std::string(text.substr(Utf8PrefixLength(text, index > 0 ? index - 1 : 0)));
}

void Delete(std::string& text, std::size_t index, std::size_t count)
{
    if (index == 0 || count == 0)
        return;
    std::size_t from = Utf8PrefixLength(text, index - 1);
    std::size_t length = Utf8PrefixLength(std::string_view(text).substr(from), count);
    text.erase(from, length);
}

}
