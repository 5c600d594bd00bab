// SPDX-License-Identifier: GPL-3.0-or-later
// A source of the program that reaches past the platform layer for Qt. It must not build: Qt's
// headers are not on the include path of anything that links the program, only of the platform.
#include "platform/Form.h"

#include <QWidget>

int WidgetCount()
{
    return QWidget().children().size();
}
