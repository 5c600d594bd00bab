// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Application.h"
#include "src/Unit1.h"
#include "src/Unit2.h"
#include "tests/support/QuestionFileFixtures.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

// Builds both windows of the program as the program's entry does, in a scratch folder that holds
// the sample question file, and records what the standard error box would show instead of
// opening it. The windows are destroyed after each test.
class ProgramWindows : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    tests::ScratchFolder folder;

    // The texts that reached the error box, in order.
    std::vector<std::string> errors;
};

// Runs steps as soon as the event loop runs again, which is inside the modal show that the caller
// starts next. If the steps fail or forget to, the course window is closed, so no test can hang.
// Every set of steps is counted: a test whose steps did not all run by its end fails (its
// assertions were never checked), and steps left over never run in a later test.
void WhenShown(std::function<void()> steps);
// Fails the running test for each set of steps of WhenShown that has not run, and drops them.
void ExpectEveryShownStepRan();

// Presses a button with the mouse, as the user does.
void ClickOn(QWidget* widget);
// Presses a key on the widget that has the keyboard focus in the given window.
void PressKey(QWidget* window, int key, int modifiers = 0);
// Lets the event loop run until the condition holds or a few seconds have passed.
bool WaitFor(const std::function<bool()>& condition);

// Answers the next message box that opens while the object lives: it looks for a modal box every
// few milliseconds and hands it to `answer`, which notes what it shows and presses a button. If
// no box has been answered within five seconds, every dialog on screen is closed, so that a
// missing or misplaced box fails the test instead of hanging it.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(QMessageBox* box)> answer);
    bool Answered() const { return m_answered; }

private:
    void Look();
    std::function<void(QMessageBox*)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_answered = false;
};
