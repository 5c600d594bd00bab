// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a window of the given frame size stands when it is centred on the desktop: each
// coordinate is (desktop extent - window extent) div 2 from the desktop's origin, and never
// less than the origin, so that a window larger than the desktop keeps its title bar on it.
TPoint CentreOnDesktop(const TRect& desktop, int width, int height);

}
