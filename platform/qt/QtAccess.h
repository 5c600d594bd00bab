// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Qt side of the platform's own types, for the platform's sources and for the tests. The
// program above the platform never includes this header (a test checks that no header the program
// or the checker reaches names a Qt type), and could make nothing of what it returns: Qt's headers
// are not on its include path.

#include "platform/Control.h"

#include <string>

class QFont;
class QImage;
class QString;
class QWidget;

namespace platform {

class TControl;
class TImage;
struct TFont;

class NativeWidget;

// Reaches the widget of any control, for the back end's own functions.
struct NativeAccess {
    static NativeWidget* Widget(const TControl* control) { return control->m_widget; }
};

// The Qt widget of a control or a form.
QWidget* QtWidget(const TControl* control);

// The part of a caption that a control shows: at most the first 4096 characters. A caption can
// be a whole line of a teacher's file, and no label or button has room for more; laying out
// megabytes of text would only stall the window.
QString ShownText(const std::string& caption);

// The Qt font for a definition font. Font names that this system does not have are resolved to
// metric-compatible families once, when the application starts (see InstallFontSubstitutes).
QFont ToQFont(const TFont& font);

// The decoded bitmap of a picture control, or null before the first paint and after a failed
// decoding.
const QImage* Bitmap(const TImage& image);

}
