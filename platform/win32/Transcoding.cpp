// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Transcoding.h"

#include "platform/win32/Native.h"

namespace platform {

namespace {

UINT CodePageOf(SingleByteEncoding encoding)
{
    switch (encoding) {
    case SingleByteEncoding::Windows1251: return 1251;
    case SingleByteEncoding::Koi8R: return 20866;
    case SingleByteEncoding::Cp866: return 866;
    case SingleByteEncoding::Iso8859_5: return 28595;
    case SingleByteEncoding::MacCyrillic: return 10007;
    }
    return 1251;
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}

UpperHalf UpperHalfOf(SingleByteEncoding encoding)
{
    UpperHalf table;
    table.fill(U'\uFFFD');
    const UINT codePage = CodePageOf(encoding);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        // A byte the code page leaves unassigned is refused rather than given a private character.
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1)
            continue;
        // Windows gives the byte that its own code page leaves unassigned (0x98 of Windows-1251)
        // as the control character of the same number; it stands for no character there.
        if (codePage == 1251 && out[0] >= 0x80 && out[0] < 0xA0)
            continue;
        table[byte - 0x80] = static_cast<char32_t>(out[0]);
    }
    return table;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // The units as the system keeps them; an unpaired surrogate is replaced here, since the
    // system's converter is not the same on every version of Windows about them.
    std::wstring units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
            ++i;
        else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i]))
            units[i] = 0xFFFD;
    }
    if (bytes.size() % 2 != 0)
        units += static_cast<wchar_t>(0xFFFD);
    return Utf8(units);
}

}
