// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/WindowTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <fstream>
#include <iterator>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Copies the sample byte for byte into the fixture's folder, routes exception messages from
// Application into errors, then creates Form1 and Form2.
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
    platform::Application->DestroyForms();
    // Cleared because the handler holds this fixture, which is about to go away.
    platform::Application->OnException = nullptr;
}

void WhenShown(std::function<void()> steps)
{
    // A zero-delay timer runs the steps once an event loop turns, inside ShowModal or
    // Application::Run; Form2 is then closed if still modal, so ShowModal returns even when the
    // steps leave it open. Form2 is checked for null because the forms can be destroyed.
    QTimer::singleShot(0, [steps] {
        steps();
        if (Form2 && Form2->Modal())
            Form2->Close();
    });
}

void ClickOn(QWidget* widget)
{
    // A radio button takes clicks on its circle and its caption only, at its left end.
    QPoint at = qobject_cast<QRadioButton*>(widget) ? QPoint(8, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void PressKey(QWidget* window, int key, int modifiers)
{
    // Keys go to the focused control if there is one, else to the window itself.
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
    // Polls every 5 ms for a modal message box.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_clock.start();
    m_timer.start();
}

void BoxAnswerer::Look()
{
    // Answers the first modal message box it finds, then stops polling, so each BoxAnswerer
    // answers at most once.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        m_timer.stop();
        m_answered = true;
        m_answer(box);
        return;
    }
    // After 5 seconds with no box it stops and rejects every visible dialog, so a modal call
    // waiting on one returns instead of hanging.
    if (m_clock.elapsed() < 5000)
        return;
    m_timer.stop();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}
