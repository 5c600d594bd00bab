// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Widget.h"

TWidget::TWidget()
{
    // The call below is not a definition of Paint.
    Paint();
}

void TWidget::Extra()
{
}
