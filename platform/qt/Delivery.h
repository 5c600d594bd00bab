// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: its sources include this header, the program above it never does.

#include "platform/Dispatch.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace platform {

// The Qt back end's side of every control: the control holds its widget as this, and the back
// end gets the Qt widget back from it. It is the first base of every widget of the platform, so
// that it outlives the Qt widget's own destruction, during which Qt still sends events that ask
// for the widget; the widgets are deleted as Qt widgets, never through this class.
class NativeWidget {
public:
    QWidget* AsQWidget() const { return m_widget; }

protected:
    NativeWidget() = default;
    ~NativeWidget() = default;
    void Know(QWidget* widget) { m_widget = widget; }

private:
    QWidget* m_widget = nullptr;
};

// The one way a widget class of the platform receives Qt's events. Every widget that a control
// owns is one of these (the control's constructor takes nothing else), and its class says what it
// does with an event in Receive, never in Qt's own handlers: Receive runs inside the dispatch, so
// whatever it throws reaches the error box and not Qt. A failure while painting is reported once
// the paint is over, since a modal box must not open while a widget is half painted. An event whose
// Receive failed counts as handled: Qt's own handling does not run on for it (a close that failed
// does not close the window).
template<class Widget>
class Delivered : public NativeWidget, public Widget {
public:
    using Widget::Widget;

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

private:
    // The control's side learns its Qt widget as the widget is made, with any of its constructors.
    bool m_known = (Know(this), true);
};

// Every way the platform has Qt call back into it goes through this header: the events of its
// widgets (Delivered), the signals it connects (Connect), the calls it has Qt make later (Later,
// PostToEventLoop). A check of the tests (tests/platform/delivery_check.py) refuses a raw
// QObject::connect, QTimer::singleShot or QMetaObject::invokeMethod anywhere else in the program.

// Connects a Qt signal to our call, which runs inside the dispatch with the signal's arguments.
// The connection ends with the context object.
template<class Sender, class Signal, class Call>
void Connect(Sender* sender, Signal signal, QObject* context, Call call)
{
    QObject::connect(sender, signal, context, [call = std::move(call)](auto... arguments) {
        Dispatch([&] { call(arguments...); });
    });
}

// Runs our call inside the dispatch once the event loop is back in control, unless the context
// object has gone by then.
template<class Call>
void Later(QObject* context, Call call)
{
    QTimer::singleShot(0, context, [call = std::move(call)] { Dispatch(call); });
}

// The Qt back end's half of RunWhenIdle (platform/Dispatch.h): queues the call as it is, for the
// event loop to run once it is back in control. The neutral half wraps every call in the dispatch.
inline void PostToEventLoop(QObject* context, std::function<void()> call)
{
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

}
