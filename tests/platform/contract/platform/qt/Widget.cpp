// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Widget.h"

TWidget::TWidget() = default;

void TWidget::Paint()
{
    // TWidget::Extra() is not defined here; this comment does not count.
}
