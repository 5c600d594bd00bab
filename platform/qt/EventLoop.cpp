// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop of the Qt back end: Qt's own, and its queue of the calls that wait for it to be idle.
#include "platform/Backend.h"
#include "platform/qt/Delivery.h"

#include <QApplication>
#include <QCoreApplication>

namespace platform {

void RunEventLoop()
{
    QApplication::exec();
}

void QuitEventLoop()
{
    QCoreApplication::exit(0);
}

bool PostWhenIdle(std::function<void()> call)
{
    if (!QCoreApplication::instance())
        return false;
    PostToEventLoop(QCoreApplication::instance(), std::move(call));
    return true;
}

}
