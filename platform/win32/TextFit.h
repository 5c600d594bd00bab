// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the Win32 back end: how much of a text a control shows, measured as the system
// draws it.

#include "platform/win32/Native.h"

#include <cstddef>
#include <string>

namespace platform {

// The part of a caption that a control shows: at most the first 4096 characters, in UTF-16. A
// caption can be a whole line of a teacher's file, and no label or button has room for more.
std::wstring ShownText(const std::string& caption);

// The size that DrawText gives the text in the font with the flags (DT_WORDBREAK wraps it to
// the width).
SIZE TextExtent(HFONT font, const std::wstring& text, UINT flags, int width);

// How many characters of the text (code points, not UTF-16 units) the area shows whole, drawn
// in the font with the flags.
std::size_t CharactersThatFit(HFONT font, const RECT& area, UINT flags, const std::wstring& text);

}
