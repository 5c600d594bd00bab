// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/TextFit.h"
#include "platform/win32/Delivery.h"

#include "platform/Utf8.h"

namespace platform {

namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Counts the first units of text as code points, skipping low surrogates so a pair counts once:
// "a" and one emoji, three units, give 2.
std::size_t CodePoints(const std::wstring& text, std::size_t units)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < units; ++i) {
        if (!IsLowSurrogate(text[i]))
            ++count;
    }
    return count;
}

bool Fits(HFONT font, const RECT& area, UINT flags, const std::wstring& text, std::size_t units)
{
    // Measured at the area's width, so a wrapping flag wraps there; both the width and the height
    // must fit.
    const SIZE needed = TextExtent(font, text.substr(0, units), flags, area.right - area.left);
    return needed.cx <= area.right - area.left && needed.cy <= area.bottom - area.top;
}

}

std::wstring ShownText(const std::string& caption)
{
    return Wide(std::string_view(caption).substr(0, Utf8PrefixLength(caption, 4096)));
}

SIZE TextExtent(HFONT font, const std::wstring& text, UINT flags, int width)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    // A zero-height rectangle lets DT_CALCRECT set the height; the font is restored before the
    // screen's context is released.
    RECT rect { 0, 0, width > 0 ? width : 0, 0 };
    // An empty text still has the height of one line, as a control draws it.
    const std::wstring measured = text.empty() ? std::wstring(L" ") : text;
    DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &rect, flags | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return { text.empty() ? 0 : rect.right - rect.left, rect.bottom - rect.top };
}

std::size_t CharactersThatFit(HFONT font, const RECT& area, UINT flags, const std::wstring& text)
{
    if (Fits(font, area, flags, text, text.size()))
        return CodePoints(text, text.size());
    // The longest prefix that fits, found by halving; a prefix never ends inside a pair of
    // surrogates.
    std::size_t low = 0;
    std::size_t high = text.size();
    // low always fits and high never does: with 10 units of which 6 fit, low goes to 5, high to 7,
    // low to 6, and the search stops.
    while (high - low > 1) {
        std::size_t middle = low + (high - low) / 2;
        if (middle < text.size() && IsLowSurrogate(text[middle]))
            --middle;
        // Stepping back off a low surrogate can reach low, leaving no new prefix to try.
        if (middle <= low) {
            break;
        }
        if (Fits(font, area, flags, text, middle))
            low = middle;
        else
            high = middle;
    }
    // A prefix that ends in a high surrogate loses it, so a pair is never counted half.
    if (low > 0 && IsHighSurrogate(text[low - 1]))
        --low;
    return CodePoints(text, low);
}

}
