// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timer.h"

#include "platform/qt/Delivery.h"

#include <QTimer>

namespace platform {

struct TTimer::Toolkit {
    QTimer timer;
};

TTimer::TTimer()
    : m_toolkit(std::make_unique<Toolkit>())
{
    // The QTimer starts with the interval already held in m_interval.
    m_toolkit->timer.setInterval(m_interval);
    // The tick runs inside the dispatch, through the delivery's connection.
    Connect(&m_toolkit->timer, &QTimer::timeout, &m_toolkit->timer, [this](auto...) {
        // With no OnTimer handler set, a tick does nothing.
        if (OnTimer)
            OnTimer();
    });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds)
{
    m_interval = milliseconds;
    m_toolkit->timer.setInterval(milliseconds);
}

bool TTimer::Enabled() const
{
    // Enabled reads the QTimer's running state; there is no separate flag.
    return m_toolkit->timer.isActive();
}

void TTimer::SetEnabled(bool enabled)
{
    // Starting a running QTimer restarts it, so the next tick comes a full interval later.
    if (enabled)
        m_toolkit->timer.start();
    else
        m_toolkit->timer.stop();
}

}
