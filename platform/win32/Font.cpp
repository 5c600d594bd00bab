// SPDX-License-Identifier: GPL-3.0-or-later
// The system's fonts for the fonts of the definitions.
#include "platform/Font.h"

#include "platform/Backend.h"
#include "platform/win32/Native.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace platform {

HFONT FontHandle(const TFont& font)
{
    using Key = std::tuple<std::string, int, bool, bool, bool, std::string>;
    static std::map<Key, HFONT> fonts;
    const Key key { font.Name, font.Height, font.Bold, font.Italic, font.Underline, font.Charset };
    if (auto found = fonts.find(key); found != fonts.end())
        return found->second;
    // A negative height is the height of the characters, a positive one that of the cell.
    const int height = std::clamp(font.Height, -kMaxFontPixels, kMaxFontPixels);
    // The texts are Russian: a font asked for by the system's default character set is asked for
    // with the Cyrillic one, so that a system of another language still picks a face that has the
    // letters (an old raster "MS Sans Serif" of a Western Windows has none).
    const BYTE charset = font.Charset == "ANSI_CHARSET" ? ANSI_CHARSET : RUSSIAN_CHARSET;
    HFONT handle = CreateFontW(height == 0 ? -1 : height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, font.Italic,
        font.Underline, FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    if (!handle)
        handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, handle);
    return handle;
}

void InstallFontSubstitutes()
{
    // Windows has the fonts that the windows name ("MS Sans Serif", "Times New Roman") itself.
}

}
