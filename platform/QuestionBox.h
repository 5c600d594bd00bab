// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: the back end's message box that asks a question with two buttons.

#include <string>

namespace platform {

class TForm;

// Shows the toolkit's message box with the text as it is, the title, the warning icon and two
// buttons, the action's and the one that keeps things as they are, over the owner's window, and
// returns when it has been answered: true for the action. The other button is the default, and
// Escape and the box's close button choose it too, so that a key pressed by a slip changes
// nothing. The caller has disabled the program's other windows.
bool RunQuestionBox(const std::string& title, const std::string& text, const std::string& action,
    const std::string& keep, TForm* owner);

}
