// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest-spi.h>

using namespace platform;

// The program's two windows, built afresh for each test.
class MainWindow : public ProgramWindows {};

TEST_F(MainWindow, BothWindowsAreBuiltFromTheirDefinitions)
{
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->Name(), "Form1");
    EXPECT_EQ(Form2->Name(), "Form2");
    EXPECT_FALSE(Form1->Showing());
    EXPECT_FALSE(Form2->Showing());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, TheMainMenuWindowHasItsCaptionSizeBorderAndFont)
{
    QWidget* window = QtWidget(Form1);
    EXPECT_EQ(Form1->Caption(), "Обучаяющая программа");
    EXPECT_EQ(Form1->ClientWidth(), 550);
    EXPECT_EQ(Form1->ClientHeight(), 450);
    EXPECT_EQ(window->minimumSize(), QSize(550, 450));
    EXPECT_EQ(window->maximumSize(), QSize(550, 450));
    Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    QFontInfo font(window->font());
    EXPECT_EQ(font.family().toStdString(), "Liberation Sans");
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(Form1->Font().Name, "MS Sans Serif");
}

TEST_F(MainWindow, TheMainMenuButtonsStandWhereTheyShouldWithTheirCaptionsAndFonts)
{
    const struct {
        TButton* button;
        int left, top, width, height;
        const char* caption;
        int pixels;
        bool bold;
    } cases[] = {
        { Form1->Button1, 24, 192, 177, 33, "Теоретическая часть", 19, false },
        { Form1->Button2, 168, 264, 177, 33, "Практическая часть", 19, false },
        { Form1->Button3, 328, 320, 169, 33, "Тестирование", 19, false },
        { Form1->Button4, 192, 392, 177, 33, "Выход", 24, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->Left(), c.left) << c.caption;
        EXPECT_EQ(c.button->Top(), c.top) << c.caption;
        EXPECT_EQ(c.button->Width(), c.width) << c.caption;
        EXPECT_EQ(c.button->Height(), c.height) << c.caption;
        EXPECT_EQ(c.button->Caption(), c.caption);
        QFontInfo font(QtWidget(c.button)->font());
        EXPECT_EQ(font.family().toStdString(), "Liberation Serif") << c.caption;
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.caption;
        EXPECT_EQ(font.bold(), c.bold) << c.caption;
        EXPECT_EQ(c.button->Font().Charset, "RUSSIAN_CHARSET");
    }
    // The picture fills the client area under the buttons, and the tab order is the buttons' order.
    EXPECT_EQ(Form1->Image1->Left(), 0);
    EXPECT_EQ(Form1->Image1->Top(), 0);
    EXPECT_EQ(Form1->Image1->Width(), 550);
    EXPECT_EQ(Form1->Image1->Height(), 450);
    EXPECT_EQ(QtWidget(Form1->Button1)->nextInFocusChain(), QtWidget(Form1->Button2));
    EXPECT_EQ(QtWidget(Form1->Button2)->nextInFocusChain(), QtWidget(Form1->Button3));
    EXPECT_EQ(QtWidget(Form1->Button3)->nextInFocusChain(), QtWidget(Form1->Button4));
}

TEST_F(MainWindow, TheMainWindowIsCentredOnTheDesktopWhenFirstShown)
{
    Form1->Show();
    QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QRect frame = QtWidget(Form1)->frameGeometry();
    TPoint expected = CentreOnDesktop({ desktop.x(), desktop.y(), desktop.width(), desktop.height() }, frame.width(),
        frame.height());
    EXPECT_EQ(frame.topLeft(), QPoint(expected.x, expected.y));
}

TEST_F(MainWindow, ExitEndsTheEventLoopAtOnceAndDestroysBothWindows)
{
    bool asked = false;
    QTimer::singleShot(0, [] { ClickOn(QtWidget(Form1->Button4)); });
    // Should anything ask a question instead of ending, it is answered and noted. The timer
    // belongs to this test, so that it never fires in a later one.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        asked = true;
        QCoreApplication::exit(1);
    });
    guard.start(3000);
    Application->Run();
    EXPECT_FALSE(asked);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, TheCloseBoxOfTheMainWindowEndsTheProgramAsExitDoes)
{
    QTimer::singleShot(0, [] { QtWidget(Form1)->close(); });
    // Should the close not end the loop, the guard ends it and the test fails instead of hanging.
    // The timer belongs to this test, so that it never fires in a later one.
    bool stillRunning = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stillRunning = true;
        QCoreApplication::exit(1);
    });
    guard.start(3000);
    Application->Run();
    EXPECT_FALSE(stillRunning) << "the close box did not end the program";
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(errors.empty());
}

// Steps given to WhenShown that never run, because no modal show followed, fail the test that
// gave them instead of passing with nothing checked.
TEST_F(MainWindow, StepsThatWereToRunWhenTheCourseWindowIsShownAndDidNotFailTheTest)
{
    WhenShown([] { ADD_FAILURE() << "these steps must never run"; });
    EXPECT_NONFATAL_FAILURE(ExpectEveryShownStepRan(), "did not run");
    // Dropped, they do not run later either.
    QCoreApplication::processEvents();
}

TEST_F(MainWindow, EachCourseButtonOpensItsPageWhateverPageWasLeftBefore)
{
    Form1->Show();
    TButton* buttons[] = { Form1->Button1, Form1->Button2, Form1->Button3 };
    for (int left = 0; left < 3; ++left) {
        for (int wanted = 0; wanted < 3; ++wanted) {
            // The user leaves the course window on one page...
            WhenShown([left] { static_cast<QTabWidget*>(QtWidget(Form2->PageControl1))->setCurrentIndex(left); });
            ClickOn(QtWidget(Form1->Button3));
            ASSERT_EQ(Form2->PageControl1->PageIndex(), left);
            // ...and the next opening shows the page of the button pressed.
            int shownPage = -1;
            WhenShown([&] { shownPage = Form2->PageControl1->PageIndex(); });
            ClickOn(QtWidget(buttons[wanted]));
            EXPECT_EQ(shownPage, wanted) << "left on " << left;
        }
    }
}

TEST_F(MainWindow, TheMainWindowIsDisabledWhileTheCourseWindowIsShownAndUsableAfter)
{
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        { "Назад", [] { ClickOn(QtWidget(Form2->Button1)); } },
        { "close box", [] { QtWidget(Form2)->close(); } },
        { "Alt+F4", [] { PressKey(QtWidget(Form2), Qt::Key_F4, Qt::AltModifier); } },
    };
    for (const auto& [name, closeIt] : ways) {
        bool mainEnabled = true;
        bool courseShown = false;
        bool courseActive = false;
        int clicksWhileDisabled = 0;
        WhenShown([&, closeIt = closeIt] {
            mainEnabled = Form1->Enabled();
            courseShown = Form2->Showing();
            courseActive = WaitFor([] { return QtWidget(Form2)->isActiveWindow(); });
            // A click on the disabled main window reaches nothing.
            Form1->Button4->OnClick = [&] { ++clicksWhileDisabled; };
            ClickOn(QtWidget(Form1->Button4));
            PressKey(QtWidget(Form1), Qt::Key_Space);
            EXPECT_TRUE(Form2->Showing()) << name;
            closeIt();
        });
        ClickOn(QtWidget(Form1->Button1));
        EXPECT_FALSE(mainEnabled) << name;
        EXPECT_TRUE(courseShown) << name;
        EXPECT_TRUE(courseActive) << name;
        EXPECT_EQ(clicksWhileDisabled, 0) << name;
        EXPECT_FALSE(Form2->Showing()) << name;
        EXPECT_TRUE(Form1->Enabled()) << name;
        EXPECT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); })) << name;
        Form1->Button4->OnClick = nullptr;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, MinimizingTheMainWindowMinimizesTheWholeProgram)
{
    Form1->Show();
    Form2->Show();
    QtWidget(Form1)->showMinimized();
    EXPECT_TRUE(WaitFor([] { return QtWidget(Form2)->isMinimized(); }));
    QtWidget(Form1)->showNormal();
    EXPECT_TRUE(WaitFor([] { return !QtWidget(Form2)->isMinimized(); }));
    Form2->Hide();
}

TEST_F(MainWindow, ADisabledWindowIgnoresPressesFromAssistiveTechnologiesToo)
{
    // A screen reader's "Press" action clicks the button directly, past the mouse and keyboard.
    int presses = 0;
    Form1->Button4->OnClick = [&] { ++presses; };
    WhenShown([] { static_cast<QPushButton*>(QtWidget(Form1->Button4))->click(); });
    Form2->ShowModal();
    EXPECT_EQ(presses, 0);
    static_cast<QPushButton*>(QtWidget(Form1->Button4))->click();
    EXPECT_EQ(presses, 1);
}
