// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

// The widget tests run on Qt's offscreen platform with one application object for the process,
// as the program has. Each test builds its windows and destroys them again.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::TApplication application(argc, argv);
    platform::Application->Initialize();
    return RUN_ALL_TESTS();
}
