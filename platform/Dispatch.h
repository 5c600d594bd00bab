// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>

namespace platform {

// How a failure inside a dispatched call reaches the user.
enum class Report {
    // The standard error box opens at once, inside the call that failed.
    AtOnce,
    // The error box opens as soon as the event loop is back in control. Paint events use this,
    // since a modal box must not open while a widget is half painted.
    WhenIdle,
};

// What takes the failures of dispatched calls: the application object, which installs itself
// while it exists. The platform's controls and forms never reach for the application to report
// a failure; they hand it to the receiver installed here.
class FailureSink {
public:
    virtual void HandleException(std::exception_ptr error) = 0;

protected:
    ~FailureSink() = default;
};

// Installs the receiver of failures, or none: with none, a failure is written to standard error.
void SetFailureSink(FailureSink* sink) noexcept;
FailureSink* CurrentFailureSink() noexcept;

// Runs a call from the window toolkit into the program and catches whatever it throws, our
// exceptions, std::bad_alloc or anything else, and hands it to the failure receiver, so that no
// exception unwinds through the toolkit. In the Qt back end the events of the platform's widgets
// come here through Delivered (platform/qt/Delivery.h), which every control's widget is; the
// signals the platform connects, through Connect there; the platform's event filters, timers and
// the show and hide handlers of the forms call it themselves. What Qt calls beside these cannot
// throw and does not come here: the tab bar's size of a tab, the factories that describe windows
// and notifications to assistive technologies, and the handler of Qt's own messages. In the
// Win32 back end every window procedure of the platform's windows runs inside it.
void Dispatch(const std::function<void()>& call, Report report = Report::AtOnce) noexcept;

// Queues the call to run inside the dispatch once the event loop is back in control: whatever it
// throws reaches the failure receiver, as a handler's failure does. Returns false, and queues
// nothing, when the window toolkit has not been started.
bool RunWhenIdle(std::function<void()> call);

}
