// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: its sources include this header, the program above it never does.

#include <functional>
#include <memory>

class QWidget;

namespace platform {

// Keeps input away from disabled windows for as long as it lives. A disabled window looks as it
// did (its controls are not greyed out) but takes no clicks, no keys and no request to close from
// the window system. Which windows are disabled, the owner of the gate says: the window list,
// which knows its forms.
class InputGate {
public:
    // refuses tells, for a top-level window, whether it takes no input now.
    explicit InputGate(std::function<bool(const QWidget* window)> refuses);
    ~InputGate();
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    bool Refuses(const QWidget* window) const;

private:
    class Filter;
    std::function<bool(const QWidget*)> m_refuses;
    std::unique_ptr<Filter> m_filter;
};

// Whether the window that the widget stands in takes input now. A press that does not come as an
// event, such as an assistive technology's "Press" action on a button, asks this; without a gate
// every window takes input.
bool TakesInput(const QWidget* widget);

}
