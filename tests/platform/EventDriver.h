// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a user does to the platform's controls, as the tests do it on either back end: through the
// window toolkit's own input, the events of Qt (tests/platform/QtEventDriver.cpp) or the messages
// of Windows (tests/windows/platform/Win32EventDriver.cpp), so that the input takes the way into
// the program that a user's does. Each function hands the input to the toolkit and returns; the
// input has been handled by the time the event loop runs its next timer.

#include "platform/Control.h"
#include "platform/PageControl.h"

#include <string>

namespace tests::driver {

enum class Key {
    Enter,
    Space,
    Tab,
    Down,
};

// A click of the left mouse button in the middle of the control.
void Click(platform::TControl* control);
// A click of the left mouse button on the tab of a page.
void ClickTab(platform::TPageControl* pages, int index);
// A key pressed and released on the control that has the keyboard focus, with Ctrl and Shift
// held or not.
void PressKey(Key key, bool control = false, bool shift = false);
// The characters of a UTF-8 text typed, one after the other, on the control that has the
// keyboard focus.
void TypeText(const std::string& text);

}
