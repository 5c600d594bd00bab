// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace platform {

// A timer of the event loop: while it is enabled, OnTimer runs every Interval milliseconds on
// the window thread, inside the dispatch, so that whatever it raises reaches the error box. It
// ticks in modal loops too, so that a window shown modally does not stop it.
class TTimer {
public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    struct Toolkit;
    std::unique_ptr<Toolkit> m_toolkit;
    int m_interval = 1000;
};

}
