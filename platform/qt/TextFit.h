// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: its sources include this header, the program above it never does
// (a test checks that no header the program or the checker reaches names a Qt type).

#include "platform/Utf8.h"

#include <cstddef>

class QFont;
class QFontMetrics;
class QRect;
class QString;

namespace platform {

// How much of a one-line text a control shows: the number of characters (Unicode code points)
// from the start of the text that, drawn with the flags the control draws with, stand wholly
// inside the rectangle; what runs past its right edge is cut off.
std::size_t CharactersThatFit(const QFontMetrics& metrics, const QRect& area, int flags, const QString& text);

// How much of a text a label that wraps at word boundaries shows: the text is laid out in lines
// as the label draws it (its font, the width of its rectangle, lines one under the other from
// the top), and the characters of the lines that stand wholly inside the rectangle count; of a
// line with a word too long for the width, only what lies inside counts.
std::size_t CharactersThatFitWrapped(const QFont& font, const QRect& area, const QString& text);

}
