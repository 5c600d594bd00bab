// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the Win32 back end: what it tells screen readers beside what the system's controls
// tell them themselves, as the Qt back end's Accessibility does through AT-SPI.

#include "platform/win32/Native.h"

namespace platform {

// A label's text has changed. Shown on the screen, the label tells screen readers at once: its
// name changed, and its live region, where the system has live regions, so that the new text is
// spoken while the student works in the window. A label that is not on the screen tells them
// when it comes: when its window is shown, or its page comes to the front.
void LabelTextChanged(HWND label, bool empty);

// The window or page has come on the screen: its labels whose texts changed while they were
// hidden tell screen readers of them now, in the order of the window's controls.
void AnnounceShownTexts(HWND shown);

}
