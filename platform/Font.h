// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>


namespace platform {

// The colours that the window definitions name, by their system meaning.
enum class TColor {
    clWindowText,
    clBtnFace,
    clBtnText,
    clWindow,
    clBlack,
    clWhite,
};

// The largest character height in pixels that a font may have.
constexpr int kMaxFontPixels = 1000;

// A font as the window definitions describe it. Height follows the classic convention: a negative
// value is the character height in pixels (without internal leading), which is Qt's pixel size.
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    // The character set is kept for completeness; Unicode fonts cover Cyrillic whatever it says.
    std::string Charset = "DEFAULT_CHARSET";
    TColor Color = TColor::clWindowText;

    bool operator==(const TFont&) const = default;
};


// Teaches Qt the families that stand in for the fonts the windows name: "MS Sans Serif" becomes
// Liberation Sans rather than whatever fontconfig would pick, "Times New Roman" Liberation Serif.
void InstallFontSubstitutes();

// Parses a colour name such as "clBtnFace"; returns false for a name it does not know.
bool ColorFromName(const std::string& name, TColor& color);

}
