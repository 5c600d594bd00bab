// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Exception.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

using namespace platform;

namespace {

QWindow* WindowOf(TForm* form)
{
    return QtWidget(form)->windowHandle();
}

// Answers every error box that opens while it lives, noting the window that each box belonged
// to (its transient parent) and whether it was modal to the whole program.
class OwnerRecorder {
public:
    struct Box {
        QWindow* owner;
        bool applicationModal;
    };

    OwnerRecorder()
    {
        Application->OnException = nullptr;
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QWindow* window = box->windowHandle();
            boxes.push_back({ window ? window->transientParent() : nullptr,
                box->windowModality() == Qt::ApplicationModal });
            box->button(QMessageBox::Ok)->click();
        });
        m_timer->start(10);
    }

    std::vector<Box> boxes;

private:
    std::unique_ptr<QTimer> m_timer;
};

// Runs the steps once the condition holds, checking for it as the event loop runs; when it has
// not held within a few seconds, the course window is closed instead, so that no test hangs.
void WhenTrue(std::function<bool()> condition, std::function<void()> steps)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, condition, steps] {
        if (condition()) {
            // The steps may open nested event loops; they run from a copy of their own.
            std::function<void()> run = steps;
            timer->stop();
            timer->deleteLater();
            run();
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected state did not come within 5 seconds";
            if (Form2 && Form2->Modal())
                Form2->Close();
        }
    });
    timer->start(10);
}

}

// The program's two windows, built afresh for each test.
class OwnerWindow : public ProgramWindows {};

TEST_F(OwnerWindow, TheCourseWindowBelongsToTheMainWindowWhileItIsShownFromEachButton)
{
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    struct Seen {
        QWindow* owner = nullptr;
        bool modal = false;
        Qt::WindowType type = Qt::Widget;
    };
    std::vector<Seen> seen;
    TButton* buttons[] = { Form1->Button1, Form1->Button2, Form1->Button3 };
    for (TButton* button : buttons) {
        WhenShown([&] {
            QWindow* window = WindowOf(Form2);
            seen.push_back({ window->transientParent(), window->modality() == Qt::ApplicationModal,
                QtWidget(Form2)->windowType() });
            ClickOn(QtWidget(Form2->Button1));
        });
        ClickOn(QtWidget(button));
        // Once closed, the window belongs to nothing until it is shown again.
        EXPECT_FALSE(Form2->Showing()) << button->Caption();
        EXPECT_EQ(WindowOf(Form2)->transientParent(), nullptr) << button->Caption();
        ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); })) << button->Caption();
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_NE(s.owner, nullptr);
        EXPECT_EQ(s.owner, WindowOf(Form1));
        EXPECT_TRUE(s.modal);
        // A dialog window, so that X11 window managers get WM_TRANSIENT_FOR.
        EXPECT_EQ(s.type, Qt::Dialog);
    }
    // The main window stays an ordinary window of its own.
    EXPECT_EQ(QtWidget(Form1)->windowType(), Qt::Window);
    EXPECT_EQ(WindowOf(Form1)->transientParent(), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(OwnerWindow, ShownWhileNoOtherWindowIsOnScreenTheCourseWindowBelongsToNoWindow)
{
    QWindow* owner = WindowOf(Form1);
    bool shown = false;
    WhenShown([&] {
        shown = Form2->Showing();
        owner = WindowOf(Form2)->transientParent();
    });
    Form2->ShowModal();
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(OwnerWindow, EveryErrorBoxBelongsToTheFormThatIsActiveWhenItOpens)
{
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    OwnerRecorder answerer;

    // An error while only the main window is on screen.
    Form1->Button2->OnClick = [] { throw Exception("main"); };
    // The course window's show handler fails before the window is on screen, its hide handler
    // while it still is, and one of its buttons while it is shown and active.
    Form2->OnShow = [] { throw Exception("show"); };
    Form2->OnHide = [] { throw Exception("hide"); };
    Form2->Button2->OnClick = [] { throw Exception("next"); };

    ClickOn(QtWidget(Form1->Button2));
    ASSERT_EQ(answerer.boxes.size(), 1u);
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    // The steps wait for the window to be shown and active after the first error box.
    WhenTrue([] { return Form2->Showing() && QtWidget(Form2)->isActiveWindow(); }, [] {
        ClickOn(QtWidget(Form2->Button2));
        ClickOn(QtWidget(Form2->Button1));
    });
    ClickOn(QtWidget(Form1->Button3));

    ASSERT_EQ(answerer.boxes.size(), 4u);
    QWindow* expected[] = { WindowOf(Form1), WindowOf(Form1), WindowOf(Form2), WindowOf(Form2) };
    const char* what[] = { "main window's button", "show handler", "course window's button", "hide handler" };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(answerer.boxes[i].owner, nullptr) << what[i];
        EXPECT_EQ(answerer.boxes[i].owner, expected[i]) << what[i];
        EXPECT_TRUE(answerer.boxes[i].applicationModal) << what[i];
    }
    EXPECT_FALSE(Form2->Showing());
}

TEST_F(OwnerWindow, AnErrorBoxWhileNoWindowIsOnScreenBelongsToNoWindow)
{
    OwnerRecorder answerer;
    Application->ShowException("nothing on screen");
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].owner, nullptr);
}

TEST_F(OwnerWindow, WhileAnotherProgramHasTheFocusAnErrorBoxBelongsToTheModalFormOrElseTheMainWindow)
{
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    OwnerRecorder answerer;
    // No window of the program is active, as when the user has gone to another program.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(Application->ActiveForm(), nullptr);
    Application->ShowException("main window only");

    bool noneActive = false;
    WhenTrue([] { return Form2->Showing(); }, [&] {
        QApplication::setActiveWindow(nullptr);
        noneActive = Application->ActiveForm() == nullptr;
        Application->ShowException("course window open");
        Form2->Close();
    });
    Form2->ShowModal();

    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[0].owner, WindowOf(Form1));
    EXPECT_TRUE(noneActive);
    EXPECT_EQ(answerer.boxes[1].owner, WindowOf(Form2));
}
