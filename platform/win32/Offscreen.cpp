// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 back end's drawing off the screen, which needs nothing chosen beforehand.
#include "platform/Application.h"

namespace platform {

void TApplication::UseOffscreenPlatform()
{
    // Windows draws a window into a picture without showing it, at the 96 dots per inch that a
    // program without a word on its scaling is given: there is nothing to choose beforehand.
}

}
