// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' user on the Qt back end: Qt's own mouse and key events, sent to the widgets.
#include "tests/platform/EventDriver.h"

#include "platform/qt/QtAccess.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace tests::driver {

void Click(platform::TControl* control)
{
    QWidget* widget = platform::QtWidget(control);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void ClickTab(platform::TPageControl* pages, int index)
{
    QTabBar* tabs = static_cast<QTabWidget*>(platform::QtWidget(pages))->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

void PressKey(Key key, bool control, bool shift)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    Qt::Key qtKey = Qt::Key_Tab;
    switch (key) {
    case Key::Enter:
        qtKey = Qt::Key_Return;
        break;
    case Key::Space:
        qtKey = Qt::Key_Space;
        break;
    case Key::Down:
        qtKey = Qt::Key_Down;
        break;
    case Key::Tab:
        // Qt names Shift+Tab a key of its own, as the keyboard's driver reports it.
        qtKey = shift ? Qt::Key_Backtab : Qt::Key_Tab;
        break;
    }
    Qt::KeyboardModifiers modifiers;
    if (control)
        modifiers |= Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    QTest::keyClick(target, qtKey, modifiers);
}

void TypeText(const std::string& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    // Each character with its key's text, as a keyboard of any layout gives it.
    for (const QChar character : QString::fromStdString(text)) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

}
