// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Font.h"

namespace platform {

bool ColorFromName(const std::string& name, TColor& color)
{
    // One row per TColor value, matched by exact, case-sensitive comparison, so "clbtnface" or a
    // name with surrounding spaces finds no row.
    static const struct {
        const char* name;
        TColor color;
    } table[] = {
        { "clWindowText", TColor::clWindowText },
        { "clBtnFace", TColor::clBtnFace },
        { "clBtnText", TColor::clBtnText },
        { "clWindow", TColor::clWindow },
        { "clBlack", TColor::clBlack },
        { "clWhite", TColor::clWhite },
    };
    for (const auto& entry : table) {
        if (name == entry.name) {
            color = entry.color;
            return true;
        }
    }
    // On no match the color argument is left as it was, so callers must check the result before
    // reading it.
    return false;
}

}
