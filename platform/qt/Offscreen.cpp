// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void TApplication::UseOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A scale of one: a pixel of the window definitions is a pixel of the picture.
    for (const char* name : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI", "QT_QPA_PLATFORMTHEME" })
        qunsetenv(name);
}

}
