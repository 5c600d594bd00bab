// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: its sources include this header, the program above it never does.

class QWidget;

namespace platform {

// Gives a shown top-level window whose title is empty an empty name in the window system too.
// Qt's X11 and Wayland back ends name a window without a title after the application, so a
// window without a caption would read "pascal-loops" in its title bar; this writes the empty
// name after Qt's: the X window's _NET_WM_NAME and WM_NAME, or the Wayland toplevel's title.
// A window with a title, or on another window system, is left as Qt made it.
void KeepEmptyTitleEmpty(QWidget* window);

}
