// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

using namespace platform;

// The program's two windows, built afresh for each test.
class CourseWindow : public ProgramWindows {};

TEST_F(CourseWindow, TheCourseWindowHoldsEveryControlWhereItShouldBe)
{
    EXPECT_EQ(Form2->Caption(), "");
    EXPECT_EQ(Form2->ClientWidth(), 659);
    EXPECT_EQ(Form2->ClientHeight(), 474);
    // Together with the missing maximize hint, a maximum size equal to the client size keeps the
    // window from being enlarged past its designed 659 by 474.
    EXPECT_EQ(QtWidget(Form2)->maximumSize(), QSize(659, 474));
    EXPECT_FALSE(QtWidget(Form2)->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(QtWidget(Form2)->windowFlags() & Qt::WindowMinimizeButtonHint);

    // Each row names a control, the parent it must sit in, and its left, top, width and height in
    // pixels. Every control must also carry an 11-pixel Liberation Sans font. Button1 sits on the
    // form itself at top 440, just below the page control, which is 433 high. Button2 sits inside
    // the testing page.
    const struct {
        TControl* control;
        TControl* parent;
        int left, top, width, height;
    } cases[] = {
        { Form2->PageControl1, Form2, 0, 0, 657, 433 },
        { Form2->GroupBox1, Form2->TabSheet3, 0, 0, 641, 361 },
        { Form2->Label1, Form2->GroupBox1, 8, 24, 497, 49 },
        { Form2->RadioButton1, Form2->GroupBox1, 16, 104, 617, 25 },
        { Form2->RadioButton2, Form2->GroupBox1, 16, 136, 617, 25 },
        { Form2->RadioButton3, Form2->GroupBox1, 16, 168, 609, 25 },
        { Form2->Label2, Form2->GroupBox1, 16, 224, 321, 33 },
        { Form2->Button2, Form2->TabSheet3, 572, 368, 75, 25 },
        { Form2->Button1, Form2, 576, 440, 75, 25 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->Parent(), c.parent) << c.control->Name();
        EXPECT_EQ(c.control->Left(), c.left) << c.control->Name();
        EXPECT_EQ(c.control->Top(), c.top) << c.control->Name();
        EXPECT_EQ(c.control->Width(), c.width) << c.control->Name();
        EXPECT_EQ(c.control->Height(), c.height) << c.control->Name();
        QFontInfo font(QtWidget(c.control)->font());
        EXPECT_EQ(font.family().toStdString(), "Liberation Sans") << c.control->Name();
        EXPECT_EQ(font.pixelSize(), 11) << c.control->Name();
    }
    // Label3 stays out of the table because it sizes itself, so only its position is fixed. Label1
    // wraps its text inside a fixed box, while Label2 neither wraps nor resizes.
    EXPECT_EQ(Form2->Label3->Left(), 24);
    EXPECT_EQ(Form2->Label3->Top(), 288);
    EXPECT_TRUE(Form2->Label3->AutoSize());
    EXPECT_FALSE(Form2->Label1->AutoSize());
    EXPECT_TRUE(Form2->Label1->WordWrap());
    EXPECT_FALSE(Form2->Label2->AutoSize());
    EXPECT_FALSE(Form2->Label2->WordWrap());

    // The pages in their order, with their captions; each fills the page control.
    ASSERT_EQ(Form2->PageControl1->PageCount(), 3);
    EXPECT_EQ(Form2->PageControl1->Pages(0), Form2->TabSheet1);
    EXPECT_EQ(Form2->PageControl1->Pages(1), Form2->TabSheet2);
    EXPECT_EQ(Form2->PageControl1->Pages(2), Form2->TabSheet3);
    EXPECT_EQ(Form2->TabSheet1->Caption(), "Теоретическая часть");
    EXPECT_EQ(Form2->TabSheet2->Caption(), "Практическая часть");
    EXPECT_EQ(Form2->TabSheet3->Caption(), "Тестирование");
    // The caption is also read from the Qt tab widget, so the text drawn on the tab must match the
    // stored property, not only the property itself.
    auto* tabs = static_cast<QTabWidget*>(QtWidget(Form2->PageControl1));
    EXPECT_EQ(tabs->tabText(2).toStdString(), "Тестирование");

    EXPECT_EQ(Form2->Button2->Caption(), "Дальше");
    EXPECT_EQ(Form2->Button1->Caption(), "Назад");
    // Button1 ("Назад") is the default button. The Enter tests below rely on this when Enter
    // closes the window from a radio button or the tabs.
    EXPECT_EQ(Form2->DefaultButton(), Form2->Button1);
    EXPECT_EQ(Form2->Label1->Caption(), "");
    EXPECT_EQ(Form2->Label2->Caption(), "");
    EXPECT_EQ(Form2->Label3->Caption(), "");
    EXPECT_EQ(Form2->RadioButton1->Caption(), "RadioButton1");
    EXPECT_EQ(Form2->RadioButton2->Caption(), "RadioButton2");
    EXPECT_EQ(Form2->RadioButton3->Caption(), "RadioButton3");
    // RadioButton1 starts checked and is the group's tab stop. The radio test later expects the
    // tab stop to follow whichever button is checked.
    EXPECT_TRUE(Form2->RadioButton1->Checked());
    EXPECT_TRUE(Form2->RadioButton1->TabStop());
    EXPECT_FALSE(Form2->RadioButton2->Checked());
    EXPECT_FALSE(Form2->RadioButton3->Checked());
}

// The tab bar measures its tabs when the window is shown, in the font it has then: each tab is
// wide enough for its caption in that font, the tabs stand side by side from the left in their
// order, and the bar is as tall as its tabs. A click on a tab still shows its page.
TEST_F(CourseWindow, TheTabsAreMeasuredForTheirCaptionsWhenTheWindowIsShown)
{
    // The tab rectangles are read only once the window is shown. Read before that, they would
    // reflect a measurement in another font.
    WhenShown([] {
        auto* tabs = static_cast<QTabWidget*>(QtWidget(Form2->PageControl1));
        QTabBar* bar = tabs->tabBar();
        QFontInfo font(bar->font());
        EXPECT_EQ(font.family().toStdString(), "Liberation Sans");
        EXPECT_EQ(font.pixelSize(), 11);
        int right = 0;
        // The loop walks the three tabs left to right, and right holds the previous tab's right
        // edge. Each tab may overlap it by at most two pixels: if tab 0 ends at x = 120, tab 1
        // must start at 118 or later. A tab must be strictly wider than its caption.
        for (int i = 0; i < 3; ++i) {
            const QRect tab = bar->tabRect(i);
            const int captionWidth = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            EXPECT_GT(tab.width(), captionWidth) << i;
            EXPECT_GE(tab.height(), bar->fontMetrics().height()) << i;
            EXPECT_GE(tab.left(), right - 2) << i;
            right = tab.right();
        }
        EXPECT_GE(bar->height(), bar->tabRect(0).height());
        // The click on the centre of the second tab must update ActivePage, so the page control's
        // own state has to follow the Qt tab bar.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        EXPECT_EQ(Form2->PageControl1->ActivePage(), Form2->TabSheet2);
        // Closing ends the modal loop, so ShowModal below returns.
        Form2->Close();
    });
    Form2->ShowModal();
}

TEST_F(CourseWindow, TheRadioButtonsOfTheGroupExcludeEachOther)
{
    // Page 2 is the testing page, which holds the group box with the radio buttons.
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([] {
        ClickOn(QtWidget(Form2->RadioButton2));
        EXPECT_TRUE(Form2->RadioButton2->Checked());
        EXPECT_FALSE(Form2->RadioButton1->Checked());
        ClickOn(QtWidget(Form2->RadioButton3));
        EXPECT_TRUE(Form2->RadioButton3->Checked());
        EXPECT_FALSE(Form2->RadioButton2->Checked());
        // The checked button is the group's tab stop.
        EXPECT_TRUE(Form2->RadioButton3->TabStop());
        EXPECT_FALSE(Form2->RadioButton1->TabStop());
    });
    Form2->ShowModal();
}

TEST_F(CourseWindow, EnterActsByWhereTheFocusIs)
{
    // Each case gives where the focus is, the page shown so the target is visible, and the key
    // modifiers. It also states whether Enter ends the modal loop and whether it clicks "Дальше".
    const struct {
        const char* where;
        int page;
        std::function<TControl*()> focus;
        int modifiers;
        bool closes;
        bool moves;
    } cases[] = {
        { "Дальше", 2, [] { return Form2->Button2; }, 0, false, true },
        { "a radio button", 2, [] { return Form2->RadioButton1; }, 0, true, false },
        { "Назад", 2, [] { return Form2->Button1; }, 0, true, false },
        { "the tabs", 2, [] { return Form2->PageControl1; }, 0, true, false },
        { "the theory text", 0, [] { return Form2->Memo1; }, 0, false, false },
        { "the practice text", 1, [] { return Form2->Memo2; }, 0, false, false },
        { "a radio button with Shift", 2, [] { return Form2->RadioButton1; }, Qt::ShiftModifier, false, false },
        { "a radio button with Ctrl", 2, [] { return Form2->RadioButton1; }, Qt::ControlModifier, false, false },
        { "a radio button with Alt", 2, [] { return Form2->RadioButton1; }, Qt::AltModifier, false, false },
        { "Дальше with Shift", 2, [] { return Form2->Button2; }, Qt::ShiftModifier, false, false },
    };
    for (const auto& c : cases) {
        int moves = 0;
        // A fresh counter is set up per case. Button2's handler counts its clicks, so moves
        // reaches 2 when both the main and the keypad Enter clicked it.
        Form2->Button2->OnClick = [&] { ++moves; };
        bool closed = false;
        Form2->PageControl1->SetPageIndex(c.page);
        WhenShown([&] {
            TControl* target = c.focus();
            // The page control takes focus through its Qt tab bar rather than through SetFocus.
            if (target == Form2->PageControl1)
                static_cast<QTabWidget*>(QtWidget(target))->tabBar()->setFocus();
            else
                target->SetFocus();
            PressKey(QtWidget(Form2), Qt::Key_Return, c.modifiers);
            // Any ModalResult other than mrNone means the press closed the window. For "Дальше"
            // without modifiers the window stays open, so the keypad press below clicks it a
            // second time.
            closed = Form2->ModalResult() != platform::mrNone;
            // The keypad's Enter acts as the main one does.
            if (!closed && !c.modifiers) {
                PressKey(QtWidget(Form2), Qt::Key_Enter, Qt::KeypadModifier);
                closed = Form2->ModalResult() != platform::mrNone;
            }
        });
        Form2->ShowModal();
        EXPECT_EQ(closed, c.closes) << c.where;
        // With a modifier the keypad press is skipped, so those cases expect no click at all.
        // Plain "Дальше" expects two clicks.
        EXPECT_EQ(moves, c.moves ? 2 : 0) << c.where;
    }
}

TEST_F(CourseWindow, EscapeDoesNothing)
{
    // Escape is pressed once on a button and once on a radio button. The flag is read while the
    // window should still be up, so it is true only if neither press closed it.
    bool stillShown = false;
    WhenShown([&] {
        Form2->Button1->SetFocus();
        PressKey(QtWidget(Form2), Qt::Key_Escape);
        Form2->RadioButton1->SetFocus();
        PressKey(QtWidget(Form2), Qt::Key_Escape);
        stillShown = Form2->Modal() && Form2->Showing();
    });
    Form2->PageControl1->SetPageIndex(2);
    Form2->ShowModal();
    EXPECT_TRUE(stillShown);
}

TEST_F(CourseWindow, AFocusedButtonThatIsDisabledGivesTheFocusAwaySoThatEnterPressesBack)
{
    // Button2's click disables Button2 itself. After the first Enter the focus must have moved to
    // some other widget rather than resting on a disabled button. The second Enter then reaches
    // the default button and closes the window.
    bool focusLeft = false;
    bool closed = false;
    Form2->PageControl1->SetPageIndex(2);
    Form2->Button2->OnClick = [] { Form2->Button2->SetEnabled(false); };
    WhenShown([&] {
        Form2->Button2->SetFocus();
        PressKey(QtWidget(Form2), Qt::Key_Return);
        focusLeft = !Form2->Button2->Focused() && QtWidget(Form2)->focusWidget() != nullptr;
        PressKey(QtWidget(Form2), Qt::Key_Return);
        closed = Form2->ModalResult() != platform::mrNone;
    });
    Form2->ShowModal();
    EXPECT_TRUE(focusLeft);
    EXPECT_TRUE(closed);
}

TEST_F(CourseWindow, CtrlTabAndCtrlShiftTabMoveBetweenThePagesWhileTheFocusIsInside)
{
    // The page index is recorded after each key press. Starting from page 0 with focus in Memo1,
    // the presses give 1, then 2, then back to 1. Finally, with focus on Button1, which sits on
    // the form outside the page control, Ctrl+Tab leaves the index at 1.
    std::vector<int> pages;
    Form2->PageControl1->SetPageIndex(0);
    WhenShown([&] {
        Form2->Memo1->SetFocus();
        PressKey(QtWidget(Form2), Qt::Key_Tab, Qt::ControlModifier);
        pages.push_back(Form2->PageControl1->PageIndex());
        PressKey(QtWidget(Form2), Qt::Key_Tab, Qt::ControlModifier);
        pages.push_back(Form2->PageControl1->PageIndex());
        PressKey(QtWidget(Form2), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        pages.push_back(Form2->PageControl1->PageIndex());
        // Outside the page control, on "Назад", the keys do not turn the pages.
        Form2->Button1->SetFocus();
        PressKey(QtWidget(Form2), Qt::Key_Tab, Qt::ControlModifier);
        pages.push_back(Form2->PageControl1->PageIndex());
    });
    Form2->ShowModal();
    EXPECT_EQ(pages, (std::vector<int> { 1, 2, 1, 1 }));
}

TEST_F(CourseWindow, FailuresOfTheShowAndHideHandlersComeAtTheirMomentAndTheWindowStillShowsAndHides)
{
    // The two flags start opposite to what is expected, so each assertion passes only if its
    // handler really ran. OnShow must see the window not yet showing, and OnHide must see it still
    // showing; each handler then throws.
    bool shownWhenShowFailed = true;
    bool shownWhenHideFailed = false;
    Form2->OnShow = [&] {
        shownWhenShowFailed = Form2->Showing();
        throw Exception("show failed");
    };
    Form2->OnHide = [&] {
        shownWhenHideFailed = Form2->Showing();
        throw Exception("hide failed");
    };
    std::vector<std::string> errorsWhileShown;
    bool shownAfterShowFailed = false;
    // errors comes from the test fixture. By the time the window is shown it must hold the show
    // failure alone, reported with a full stop added.
    WhenShown([&] {
        errorsWhileShown = errors;
        shownAfterShowFailed = Form2->Showing();
        // Clicking "Назад" closes the window, which runs the throwing OnHide handler.
        ClickOn(QtWidget(Form2->Button1));
    });
    Form2->ShowModal();
    EXPECT_FALSE(shownWhenShowFailed);
    EXPECT_TRUE(shownAfterShowFailed);
    EXPECT_EQ(errorsWhileShown, (std::vector<std::string> { "show failed." }));
    EXPECT_TRUE(shownWhenHideFailed);
    EXPECT_FALSE(Form2->Showing());
    EXPECT_EQ(errors, (std::vector<std::string> { "show failed.", "hide failed." }));
    // Form1 must be enabled again once the modal window has closed, despite the failing hide
    // handler.
    EXPECT_TRUE(Form1->Enabled());
}

TEST_F(CourseWindow, TheCourseWindowIsCentredAtItsFirstShowingAndLaterReopensWhereItWasMoved)
{
    QPoint first;
    WhenShown([&] {
        first = QtWidget(Form2)->pos();
        // The window is moved by (-40, 25) from wherever the first showing placed it.
        QtWidget(Form2)->move(first + QPoint(-40, 25));
    });
    Form2->ShowModal();
    QPoint later;
    WhenShown([&] { later = QtWidget(Form2)->pos(); });
    Form2->ShowModal();
    // The expected first position comes from CentreOnDesktop, using the virtual desktop and the
    // window's frame size including its decorations. The frame is measured after the window has
    // been shown.
    QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QRect frame = QtWidget(Form2)->frameGeometry();
    TPoint centred = CentreOnDesktop({ desktop.x(), desktop.y(), desktop.width(), desktop.height() }, frame.width(),
        frame.height());
    EXPECT_EQ(first, QPoint(centred.x, centred.y));
    // The second showing keeps the moved position instead of centring again.
    EXPECT_EQ(later, first + QPoint(-40, 25));
}
