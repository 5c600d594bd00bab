// SPDX-License-Identifier: GPL-3.0-or-later
// Every way the window toolkit calls into the program, control by event, on whichever back end the
// test is built for (the Qt back end on the offscreen platform, the Win32 back end under Wine):
// the user's input is made through the toolkit's own (tests/platform/EventDriver.h), a handler
// throws, and the failure reaches the error box while the window stays on the screen, modal, and
// the next event is delivered as before. The window is a test form of its own, shown modally as
// the course window is, since a failure that escaped a handler would end the modal show. The
// application object is the test program's own, as the other window tests have it.
#include "tests/platform/EventDriver.h"

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dispatch.h"
#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/Memo.h"
#include "platform/PageControl.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace platform;
using tests::driver::Key;

namespace {

const char* const kDefinition = R"(object EventForm: TEventForm
  Caption = 'События'
  ClientWidth = 420
  ClientHeight = 240
  BorderStyle = bsSingle
  Position = poDesktopCenter
  OnShow = FormShow
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 150
    Height = 30
    Caption = 'Кнопка'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 8
    Top = 48
    Width = 150
    Height = 30
    Caption = 'По умолчанию'
    Default = True
    TabOrder = 1
    OnClick = Button2Click
  end
  object ComboBox1: TComboBox
    Left = 8
    Top = 88
    Width = 150
    Height = 21
    TabOrder = 2
    OnChange = ComboBox1Change
  end
  object PageControl1: TPageControl
    Left = 168
    Top = 8
    Width = 240
    Height = 220
    ActivePage = TabSheet1
    TabOrder = 3
    OnChange = PageControl1Change
    object TabSheet1: TTabSheet
      Caption = 'Первая'
      object Memo1: TMemo
        Left = 0
        Top = 0
        Width = 200
        Height = 100
        ReadOnly = True
        TabOrder = 0
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Вторая'
    end
    object TabSheet3: TTabSheet
      Caption = 'Третья'
    end
  end
end
)";

// A form whose every handler counts its calls and runs what the test arms it with.
class TEventForm : public TForm {
public:
    TEventForm()
        : TForm("TEventForm")
    {
        Handlers handlers;
        for (const char* name : { "FormShow", "Button1Click", "Button2Click", "PageControl1Change", "ComboBox1Change" })
            handlers.emplace_back(name, Handler(name));
        ApplyDefinition(kDefinition, "EventForm.form", handlers);
        Bind("Button1", Button1);
        Bind("Button2", Button2);
        Bind("PageControl1", PageControl1);
        Bind("Memo1", Memo1);
        Bind("ComboBox1", ComboBox1);
        ComboBox1->SetItems({ "Первый", "Второй", "Третий" });
        Timer.OnTimer = [this] {
            Timer.SetEnabled(false);
            Handler("Tick")();
        };
    }

    std::function<void()> Handler(const std::string& name)
    {
        return [this, name] {
            ++calls[name];
            if (auto armed = this->armed.find(name); armed != this->armed.end() && armed->second)
                armed->second();
        };
    }

    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TMemo* Memo1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TTimer Timer;
    std::map<std::string, int> calls;
    std::map<std::string, std::function<void()>> armed;
};

// One row of the table: the control, the event, and how the user makes it happen.
struct EventCase {
    const char* what;
    const char* handler;
    std::function<void(TEventForm&)> make;
};

int NextPage(TEventForm& form)
{
    return (form.PageControl1->PageIndex() + 1) % form.PageControl1->PageCount();
}

const std::vector<EventCase>& Cases()
{
    static const std::vector<EventCase> cases = {
        { "a button clicked with the mouse", "Button1Click", [](TEventForm& f) { tests::driver::Click(f.Button1); } },
        { "a focused button pressed with the space bar", "Button1Click",
            [](TEventForm& f) {
                f.Button1->SetFocus();
                tests::driver::PressKey(Key::Space);
            } },
        { "a focused button pressed with Enter", "Button1Click",
            [](TEventForm& f) {
                f.Button1->SetFocus();
                tests::driver::PressKey(Key::Enter);
            } },
        { "a button pressed by the program", "Button1Click", [](TEventForm& f) { f.Button1->Click(); } },
        { "the default button pressed with Enter elsewhere", "Button2Click",
            [](TEventForm& f) {
                f.PageControl1->SetFocus();
                tests::driver::PressKey(Key::Enter);
            } },
        { "a letter typed into a drop-down list", "ComboBox1Change",
            [](TEventForm& f) {
                f.ComboBox1->SetFocus();
                tests::driver::TypeText("в");
            } },
        { "an item of a drop-down list chosen with the Down key", "ComboBox1Change",
            [](TEventForm& f) {
                f.ComboBox1->SetText("");
                f.ComboBox1->SetItems({ "Первый", "Второй", "Третий" });
                f.ComboBox1->SetFocus();
                tests::driver::PressKey(Key::Down);
            } },
        { "a page's tab clicked with the mouse", "PageControl1Change",
            [](TEventForm& f) { tests::driver::ClickTab(f.PageControl1, NextPage(f)); } },
        { "the next page by Ctrl+Tab", "PageControl1Change",
            [](TEventForm& f) {
                f.PageControl1->SetFocus();
                tests::driver::PressKey(Key::Tab, true);
            } },
        { "the previous page by Ctrl+Shift+Tab", "PageControl1Change",
            [](TEventForm& f) {
                f.PageControl1->SetFocus();
                tests::driver::PressKey(Key::Tab, true, true);
            } },
        { "a page brought to the front by the program", "PageControl1Change",
            [](TEventForm& f) { f.PageControl1->SetPageIndex(NextPage(f)); } },
        { "a timer's tick", "Tick",
            [](TEventForm& f) {
                f.Timer.SetInterval(1);
                f.Timer.SetEnabled(true);
            } },
        { "a call queued for the idle event loop", "Idle",
            [](TEventForm& f) { ASSERT_TRUE(RunWhenIdle(f.Handler("Idle"))); } },
    };
    return cases;
}

class EventTable : public testing::Test {
protected:
    void SetUp() override
    {
        Application->OnException = [this](const std::string& text) { errors.push_back(text); };
    }
    void TearDown() override { Application->OnException = nullptr; }

    std::vector<std::string> errors;
};

}

TEST_F(EventTable, AThrowingHandlerOfEveryControlAndEventReachesTheErrorBoxAndTheWindowStays)
{
    TEventForm form;
    const auto& cases = Cases();
    std::size_t index = 0;
    bool waiting = false;
    int callsBefore = 0;
    std::size_t errorsBefore = 0;
    auto deadline = std::chrono::steady_clock::now();
    // The steps run from a timer of the event loop inside the modal show: each makes one row's
    // event happen and, at a later tick, once its handler has run or a few seconds have passed,
    // checks what came of it.
    TTimer stepper;
    stepper.SetInterval(10);
    stepper.OnTimer = [&] {
        if (index == cases.size()) {
            stepper.SetEnabled(false);
            form.Close();
            return;
        }
        const EventCase& row = cases[index];
        const std::string message = std::string(row.handler) + " failed on " + row.what;
        if (!waiting) {
            callsBefore = form.calls[row.handler];
            errorsBefore = errors.size();
            form.armed.clear();
            form.armed[row.handler] = [message] { throw Exception(message); };
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            waiting = true;
            row.make(form);
            return;
        }
        const bool ran = form.calls[row.handler] > callsBefore && errors.size() > errorsBefore;
        if (!ran && std::chrono::steady_clock::now() < deadline)
            return;
        SCOPED_TRACE(row.what);
        EXPECT_EQ(form.calls[row.handler], callsBefore + 1) << "the handler did not run once";
        EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end()),
            std::vector<std::string> { message + "." })
            << "the failure did not reach the error box once";
        EXPECT_TRUE(form.Showing()) << "the window left the screen";
        EXPECT_TRUE(form.Modal()) << "the window's modal show ended";
        form.armed.clear();
        waiting = false;
        ++index;
    };
    stepper.SetEnabled(true);
    try {
        form.ShowModal();
    } catch (...) {
        ADD_FAILURE() << "a handler's failure ended the window's modal show: " << ExceptionMessage(std::current_exception())
                      << ", at the row «" << (index < cases.size() ? cases[index].what : "after the last") << "»";
    }
    stepper.SetEnabled(false);
    EXPECT_EQ(index, cases.size()) << "not every row of the table was tried";
    EXPECT_FALSE(form.Showing());
}

// The show handler of a form, shown without its modal loop: it runs before the window is on the
// screen, and its failure does not keep the window from coming.
TEST_F(EventTable, AThrowingShowHandlerReachesTheErrorBoxAndTheWindowIsShown)
{
    TEventForm form;
    form.armed["FormShow"] = [] { throw Exception("FormShow failed"); };
    form.Show();
    EXPECT_EQ(form.calls["FormShow"], 1);
    EXPECT_EQ(errors, std::vector<std::string> { "FormShow failed." });
    EXPECT_TRUE(form.Showing());
    form.Hide();
}
