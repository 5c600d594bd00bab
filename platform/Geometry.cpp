// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Geometry.h"

#include <algorithm>

namespace platform {

TPoint CentreOnDesktop(const TRect& desktop, int width, int height)
{
    // Example: a desktop at left 0 and 1024 wide with a window 301 wide gives x = 723 / 2 = 361; a
    // wider window gets x = 0.
    return { desktop.left + std::max(0, (desktop.width - width) / 2),
        desktop.top + std::max(0, (desktop.height - height) / 2) };
}

}
