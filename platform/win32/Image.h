// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the Win32 back end: the decoded picture of a picture control.

#include "platform/Image.h"
#include "platform/win32/Native.h"

#include <vector>

namespace platform {

struct DecodedPicture {
    std::vector<unsigned char> bits;
    BITMAPINFO info {};
    int width = 0;
    int height = 0;
};

}
