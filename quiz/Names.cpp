// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/Names.h"

#include <cstdio>
#include <vector>

namespace quiz {

namespace {

// One character of UTF-8 text: its code point, or -1 for a byte that begins no valid sequence.
struct Character {
    long code = -1;
    std::size_t length = 1;
};

Character Next(std::string_view text, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80)
        return { byte, 1 };
    std::size_t length = 0;
    long code = 0;
    long lowest = 0;
    if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
        code = byte & 0x1F;
        lowest = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
        code = byte & 0x0F;
        lowest = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
        code = byte & 0x07;
        lowest = 0x10000;
    } else {
        return {};
    }
    if (at + length > text.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return { code, length };
}

void Append(std::string& out, long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool TurnsDirection(long code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

// Characters that take no room and are easily typed or pasted unseen into a name.
bool IsFormatCharacter(long code)
{
    return code == 0x00AD || (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2060 && code <= 0x2064) || (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF
        || code == 0x061C || code == 0x180E;
}

bool IsSpace(long code)
{
    return code == ' ' || code == '\t' || code == 0xA0 || code == 0x2007 || code == 0x202F || code == 0x3000
        || (code >= 0x2000 && code <= 0x200A) || (code >= 0x09 && code <= 0x0D);
}

bool IsCyrillic(long code)
{
    return code >= 0x0400 && code <= 0x04FF;
}

bool IsDigit(long code)
{
    return code >= '0' && code <= '9';
}

// The lower-case Cyrillic letter a Latin letter looks like, or 0.
long CyrillicLookAlike(long code)
{
    switch (code) {
    case 'A': case 'a': return 0x0430; // а
    case 'B': return 0x0432;           // в
    case 'E': case 'e': return 0x0435; // е
    case 'K': return 0x043A;           // к
    case 'M': return 0x043C;           // м
    case 'H': return 0x043D;           // н
    case 'O': case 'o': return 0x043E; // о
    case 'P': case 'p': return 0x0440; // р
    case 'C': case 'c': return 0x0441; // с
    case 'T': return 0x0442;           // т
    case 'X': case 'x': return 0x0445; // х
    default: return 0;
    }
}

long Lower(long code)
{
    if (code >= 'A' && code <= 'Z')
        return code + 32;
    if (code >= 0x0410 && code <= 0x042F)
        return code + 32;
    if (code >= 0x0400 && code <= 0x040F)
        return code + 80;
    return code;
}

// The characters of a text, format characters left out, spaces trimmed and collapsed to one; a
// byte that is not UTF-8 is kept as a character of its own (a negative code).
std::vector<long> Words(std::string_view text)
{
    std::vector<long> codes;
    bool space = false;
    for (std::size_t at = 0; at < text.size();) {
        const Character c = Next(text, at);
        const long code = c.code < 0 ? -static_cast<long>(static_cast<unsigned char>(text[at])) : c.code;
        at += c.length;
        if (code >= 0 && IsFormatCharacter(code))
            continue;
        if (code >= 0 && IsSpace(code)) {
            space = !codes.empty();
            continue;
        }
        if (space)
            codes.push_back(' ');
        space = false;
        codes.push_back(code);
    }
    return codes;
}

// Calls each(code, cyrillic) for every character of the words of `codes` (as Words gives them),
// where cyrillic says whether the character's word is read as Cyrillic: every word when `always`,
// otherwise a word that holds a Cyrillic letter.
template<class Each>
void ForEachInWords(std::vector<long>& codes, bool always, Each each)
{
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != ' ')
            continue;
        bool cyrillic = always;
        for (std::size_t j = wordStart; j < i && !cyrillic; ++j)
            cyrillic = IsCyrillic(codes[j]);
        for (std::size_t j = wordStart; j < i; ++j)
            each(codes[j], cyrillic);
        wordStart = i + 1;
    }
}

// Lower case, ё read as е; Latin look-alikes read as Cyrillic in every word (`always`) or only
// in the words that hold a Cyrillic letter.
std::string Key(std::vector<long> codes, bool always)
{
    ForEachInWords(codes, always, [](long& code, bool cyrillic) {
        if (cyrillic)
            if (const long look = CyrillicLookAlike(code))
                code = look;
        code = Lower(code);
        if (code == 0x0451)
            code = 0x0435;
    });
    std::string key;
    for (const long code : codes) {
        if (code < 0)
            key += static_cast<char>(-code);
        else
            Append(key, code);
    }
    return key;
}

}

std::string VisibleText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    char code[32];
    for (std::size_t at = 0; at < text.size();) {
        const Character c = Next(text, at);
        if (c.code < 0) {
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(text[at]));
            out += code;
        } else if (c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F)) {
            std::snprintf(code, sizeof code, "\\x%02lx", c.code);
            out += code;
        } else if (TurnsDirection(c.code) || IsFormatCharacter(c.code)) {
            std::snprintf(code, sizeof code, "\\u%04lx", c.code);
            out += code;
        } else {
            out.append(text.substr(at, c.length));
        }
        at += c.length;
    }
    return out;
}

std::string ClassKey(std::string_view className)
{
    std::vector<long> codes = Words(className);
    // "9 А" is "9А": a space after a digit and before a letter goes.
    std::vector<long> joined;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == ' ' && i > 0 && i + 1 < codes.size() && IsDigit(codes[i - 1]) && !IsDigit(codes[i + 1]))
            continue;
        joined.push_back(codes[i]);
    }
    return Key(joined, true);
}

std::string NameKey(std::string_view name)
{
    return Key(Words(name), false);
}

std::string ClassShown(std::string_view className)
{
    const std::string key = ClassKey(className);
    std::string shown;
    for (std::size_t at = 0; at < key.size();) {
        const Character c = Next(key, at);
        if (c.code < 0) {
            shown += key[at];
        } else if (c.code >= 0x0430 && c.code <= 0x044F) {
            Append(shown, c.code - 32);
        } else if (c.code >= 'a' && c.code <= 'z') {
            Append(shown, c.code - 32);
        } else {
            shown.append(key.substr(at, c.length));
        }
        at += c.length;
    }
    return shown;
}

std::string LatinLookAlikes(std::string_view text, bool always)
{
    std::string found;
    std::vector<long> codes = Words(text);
    ForEachInWords(codes, always, [&found](long& code, bool cyrillic) {
        if (cyrillic && CyrillicLookAlike(code) && found.find(static_cast<char>(code)) == std::string::npos)
            found += static_cast<char>(code);
    });
    return found;
}

}
