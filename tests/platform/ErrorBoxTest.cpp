// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Exception.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <new>
#include <stdexcept>

using namespace platform;

namespace {

struct SeenBox {
    bool open = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QString buttonText;
    bool modalToProgram = false;
    bool mainWindowEnabled = true;
};

// Notes what a box showed and answers it with its OK button.
void Note(SeenBox& seen, QMessageBox* box)
{
    seen.open = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
    seen.buttonText = box->buttons().empty() ? QString() : box->buttons().front()->text();
    seen.modalToProgram = box->windowModality() == Qt::ApplicationModal;
    seen.mainWindowEnabled = Form1->Enabled();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

}

// The program's two windows, built afresh for each test.
class ErrorBox : public ProgramWindows {};

TEST_F(ErrorBox, TheStandardErrorBoxShowsTheMessageWithItsFullStopTitleStopIconAndOneButton)
{
    Application->OnException = nullptr;
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    SeenBox seen;
    BoxAnswerer answerer([&](QMessageBox* box) { Note(seen, box); });
    Application->HandleException(std::make_exception_ptr(Exception("File not found")));
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.text.toStdString(), "File not found.");
    EXPECT_EQ(seen.title.toStdString(), Application->Title());
    EXPECT_EQ(Application->Title(), "platform_window_tests");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.modalToProgram);
    // Every window of the program is disabled while the box is open, and usable again after.
    EXPECT_FALSE(seen.mainWindowEnabled);
    EXPECT_TRUE(Form1->Enabled());
    EXPECT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
}

TEST_F(ErrorBox, EveryKindOfExceptionFromAHandlerReachesTheBoxAndTheProgramGoesOn)
{
    Form1->Show();
    int calls = 0;
    const std::vector<std::function<void()>> throwers = {
        [] { throw Exception("Проверка"); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("runtime failure"); },
        [] { throw 42; },
    };
    for (const auto& thrower : throwers) {
        Form1->Button2->OnClick = [&] {
            ++calls;
            thrower();
        };
        ClickOn(QtWidget(Form1->Button2));
    }
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(errors, (std::vector<std::string> { "Проверка.", "Out of memory.", "runtime failure.", "Unknown exception." }));
}

// The windows that a modal window or the error box disables are enabled again when the scope
// that disabled them is left, also by an exception; a window that was disabled before stays so.
TEST_F(ErrorBox, WindowsDisabledForAModalWindowAreEnabledAgainWhenAnExceptionLeavesTheScope)
{
    try {
        DisabledWindows others(Application->Forms(), Form2);
        EXPECT_FALSE(Form1->Enabled());
        EXPECT_TRUE(Form2->Enabled());
        throw Exception("between disabling and restoring");
    } catch (const Exception&) {
    }
    EXPECT_TRUE(Form1->Enabled());
    EXPECT_TRUE(Form2->Enabled());

    Form2->SetEnabled(false);
    try {
        DisabledWindows all(Application->Forms(), nullptr);
        EXPECT_FALSE(Form1->Enabled());
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_TRUE(Form1->Enabled());
    EXPECT_FALSE(Form2->Enabled());
    Form2->SetEnabled(true);

    // Restoring early, as a modal window does before it activates the window it came from, is
    // not undone by the end of the scope.
    {
        DisabledWindows others(Application->Forms(), Form2);
        others.Restore();
        EXPECT_TRUE(Form1->Enabled());
        Form1->SetEnabled(false);
    }
    EXPECT_FALSE(Form1->Enabled());
    Form1->SetEnabled(true);
}

namespace {

// The window list as a form sees it, except that asking whether the program is ending fails:
// the modal show asks that between showing its window and running its loop.
class FailingHost : public FormHost {
public:
    std::vector<TForm*> Forms() const override { return Application->Forms(); }
    TForm* ActiveForm() const override { return Application->ActiveForm(); }
    TForm* OwnerForm(const TForm* opening) const override { return Application->OwnerForm(opening); }
    TForm* MainForm() const override { return Application->MainForm(); }
    bool Terminated() const override { throw std::runtime_error("asked while modal"); }
    void Terminate() override { Application->Terminate(); }
    void FormWindowStateChanged(TForm* form) override { Application->Windows().FormWindowStateChanged(form); }
    void RunModal(const TForm* opening, const std::function<void(TForm* owner)>& run) override
    {
        Application->Windows().RunModal(opening, run);
    }
};

}

// The controls hand a handler's failure to the receiver that the application installed, not to
// the application object itself: another receiver installed in its place gets the failure, and
// the application's own error path is not taken.
TEST_F(ErrorBox, AHandlersFailureGoesToTheInstalledReceiver)
{
    struct Receiver : FailureSink {
        std::vector<std::string> messages;
        void HandleException(std::exception_ptr error) override { messages.push_back(ExceptionMessage(error)); }
    } receiver;
    ASSERT_EQ(CurrentFailureSink(), Application);
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    Form1->Button2->OnClick = [] { throw Exception("Проверка"); };
    SetFailureSink(&receiver);
    ClickOn(QtWidget(Form1->Button2));
    SetFailureSink(Application);
    EXPECT_EQ(receiver.messages, std::vector<std::string> { "Проверка" });
    EXPECT_TRUE(errors.empty());
}

// A modal show that fails half-way leaves nothing modal behind: the window is off the screen,
// without modality or owner, the other windows take input again, and the next modal show works.
TEST_F(ErrorBox, AModalShowThatFailsHalfWayLeavesNoModalStateBehind)
{
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    FailingHost failing;
    Form2->SetHost(&failing);
    EXPECT_THROW(Form2->ShowModal(), std::runtime_error);
    Form2->SetHost(&Application->Windows());
    EXPECT_FALSE(Form2->Showing());
    EXPECT_EQ(QtWidget(Form2)->windowModality(), Qt::NonModal);
    ASSERT_NE(QtWidget(Form2)->windowHandle(), nullptr);
    EXPECT_EQ(QtWidget(Form2)->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(Form1->Enabled());

    bool shown = false;
    WhenShown([&] {
        shown = true;
        EXPECT_EQ(QtWidget(Form2)->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(Form1->Enabled());
        Form2->Close();
    });
    Form2->ShowModal();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Form1->Enabled());
}

// The box is as wide as its message needs: a short message still gets room for the box's title,
// a longer one is shown on one line whole, and one too long for a line is wrapped and shown whole.
TEST_F(ErrorBox, TheErrorBoxShowsEveryMessageWhole)
{
    Application->OnException = nullptr;
    Form1->Show();
    ASSERT_TRUE(WaitFor([] { return QtWidget(Form1)->isActiveWindow(); }));
    std::string longMessage;
    for (int i = 0; i < 30; ++i)
        longMessage += "Строка " + std::to_string(i) + " длинного сообщения ";
    const std::vector<std::string> messages = { "File not found", "Form2.form(123): unknown class TSpeedButton",
        longMessage };
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        int labelWidth = 0, textWidth = 0, labelHeight = 0, textHeight = 0;
        BoxAnswerer answerer([&](QMessageBox* box) {
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                const QRect area = label->contentsRect();
                labelWidth = area.width();
                labelHeight = area.height();
                // The room the text needs at the width it has: all of it on one line unless the
                // label wraps it.
                const QRect needed = label->fontMetrics().boundingRect(area.adjusted(0, 0, 0, 100000),
                    Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
                textWidth = needed.width();
                textHeight = needed.height();
            }
            box->button(QMessageBox::Ok)->click();
        });
        Application->HandleException(std::make_exception_ptr(Exception(message)));
        ASSERT_TRUE(answerer.Answered());
        EXPECT_GE(labelWidth, 180);
        EXPECT_GE(labelWidth, textWidth);
        EXPECT_GE(labelHeight, textHeight);
    }
}
