// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timer.h"

#include "platform/Dispatch.h"

#include <QObject>
#include <QTimer>

namespace platform {

struct TTimer::QtParts {
    QTimer timer;
};

TTimer::TTimer()
    : m_qt(std::make_unique<QtParts>())
{
    // The timer starts with the interval held in m_interval, so Interval() and the timer agree
    // before any SetInterval.
    m_qt->timer.setInterval(m_interval);
    // The timer itself is the context, so the connection goes with it; OnTimer is tested at each
    // tick, so it may be set later.
    QObject::connect(&m_qt->timer, &QTimer::timeout, &m_qt->timer, [this] {
        if (OnTimer)
            Dispatch(OnTimer);
    });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds)
{
    m_interval = milliseconds;
    m_qt->timer.setInterval(milliseconds);
}

bool TTimer::Enabled() const
{
    return m_qt->timer.isActive();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled)
        m_qt->timer.start();
    else
        m_qt->timer.stop();
}

}
