// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: its sources include this header, the program above it never does.

#include "platform/Dispatch.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace platform {

// The Qt back end's side of every control: the control holds its widget as this, and the back
// end gets the Qt widget back from it.
class NativeWidget {
public:
    virtual ~NativeWidget() = default;
    virtual QWidget* AsQWidget() = 0;
};

// The one way a widget class of the platform receives Qt's events. Every widget that a control
// owns is one of these (the control's constructor takes nothing else), and its class says what it
// does with an event in Receive, never in Qt's own handlers: Receive runs inside the dispatch, so
// whatever it throws reaches the error box and not Qt. A failure while painting is reported once
// the paint is over, since a modal box must not open while a widget is half painted. An event whose
// Receive failed counts as handled: Qt's own handling does not run on for it (a close that failed
// does not close the window).
template<class Widget>
class Delivered : public Widget, public NativeWidget {
public:
    using Widget::Widget;
    QWidget* AsQWidget() final { return this; }

protected:
    // Our part of an event: true when it has handled the event and Qt's own handling is not to
    // run, false to let Qt's handling follow.
    virtual bool Receive(QEvent* event)
    {
        (void)event;
        return false;
    }

    bool event(QEvent* event) final
    {
        bool handled = true;
        Dispatch([&] { handled = Receive(event); }, event->type() == QEvent::Paint ? Report::WhenIdle : Report::AtOnce);
        return handled || Widget::event(event);
    }
};

// Connects a Qt signal to our call, which runs inside the dispatch with the signal's arguments.
// The connection ends with the context object.
template<class Sender, class Signal, class Call>
void Connect(Sender* sender, Signal signal, QObject* context, Call call)
{
    QObject::connect(sender, signal, context, [call = std::move(call)](auto... arguments) {
        Dispatch([&] { call(arguments...); });
    });
}

}
