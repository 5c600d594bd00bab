// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <fstream>
#include <iterator>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

void ProgramWindows::SetUp()
{
    std::ifstream sample(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    folder.Write("Zyx_vopr.txt", std::string(std::istreambuf_iterator<char>(sample), {}));
    platform::Application->OnException = [this](const std::string& text) { errors.push_back(text); };
    platform::Application->CreateForm(Form1);
    platform::Application->CreateForm(Form2);
}

void ProgramWindows::TearDown()
{
    ExpectEveryShownStepRan();
    platform::Application->DestroyForms();
    platform::Application->OnException = nullptr;
}

namespace {

// The timers of the steps that have not run yet, the oldest first.
std::vector<std::unique_ptr<QTimer>>& PendingSteps()
{
    static std::vector<std::unique_ptr<QTimer>> pending;
    return pending;
}

}

void WhenShown(std::function<void()> steps)
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QTimer* started = timer.get();
    QObject::connect(started, &QTimer::timeout, [started, steps = std::move(steps)] {
        auto& pending = PendingSteps();
        // The timer is kept until the steps are over, since they belong to it.
        auto own = std::find_if(pending.begin(), pending.end(), [started](const auto& t) { return t.get() == started; });
        std::unique_ptr<QTimer> keep = std::move(*own);
        pending.erase(own);
        steps();
        if (Form2 && Form2->Modal())
            Form2->Close();
        // A window that asked whether to close and was kept open by a test that failed is closed
        // without the question, so that no test hangs.
        if (Form2 && Form2->Modal() && Form2->ModalResult() == platform::mrNone) {
            ADD_FAILURE() << "the course window stayed open after the steps";
            Form2->OnCloseQuery = nullptr;
            Form2->Close();
        }
        keep.release()->deleteLater();
    });
    started->start(0);
    PendingSteps().push_back(std::move(timer));
}

void ExpectEveryShownStepRan()
{
    auto& pending = PendingSteps();
    EXPECT_EQ(pending.size(), 0u) << "steps given to WhenShown did not run: their assertions were never checked";
    pending.clear();
}

void ClickOn(QWidget* widget)
{
    // A radio button takes clicks on its circle and its caption only, at its left end.
    QPoint at = qobject_cast<QRadioButton*>(widget) ? QPoint(8, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void PressKey(QWidget* window, int key, int modifiers)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
}

bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

BoxAnswerer::BoxAnswerer(std::function<void(QMessageBox* box)> answer)
    : m_answer(std::move(answer))
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_clock.start();
    m_timer.start();
}

void BoxAnswerer::Look()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        m_timer.stop();
        m_answered = true;
        m_answer(box);
        return;
    }
    if (m_clock.elapsed() < 5000)
        return;
    m_timer.stop();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}
