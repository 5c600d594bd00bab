// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The name dialog answered from inside its modal show, for the tests of the journal in the
// program's windows.

#include "platform/qt/QtAccess.h"
#include "src/Unit3.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace tests {

// Answers the name dialog when it opens: `steps` fill it in and close it. If it has not opened
// within five seconds, or stays open after the steps, it is cancelled, so that no test hangs.
class NameAnswerer {
public:
    explicit NameAnswerer(std::function<void()> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_clock.start();
        m_timer.start();
    }
    bool Answered() const { return m_answered; }

private:
    void Look()
    {
        if (Form3 && Form3->Modal() && platform::QtWidget(Form3)->isVisible()) {
            m_timer.stop();
            m_answered = true;
            m_steps();
            if (Form3->Modal() && Form3->ModalResult() == platform::mrNone)
                Form3->Close();
            return;
        }
        if (m_clock.elapsed() > 5000) {
            m_timer.stop();
            if (Form3 && Form3->Modal() && Form3->ModalResult() == platform::mrNone)
                Form3->Close();
        }
    }
    std::function<void()> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_answered = false;
};

}
