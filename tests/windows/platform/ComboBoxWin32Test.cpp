// SPDX-License-Identifier: GPL-3.0-or-later
// The editable drop-down list on the Win32 back end, under Wine: the system's own combo box built
// from a definition, named by its label for screen readers, narrowed by the characters typed
// through the system's keyboard messages, an item chosen with the arrow key, Enter left to the
// form's default button, and the program's own changes raising nothing.
#include "platform/ComboBox.h"
#include "platform/Definition.h"
#include "platform/Dispatch.h"
#include "platform/Form.h"
#include "platform/win32/Delivery.h"
#include "platform/win32/Native.h"
#include "tests/platform/EventDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Items = std::vector<std::string>;

const Items kNames = { "Иванов Иван", "Иванова Мария", "Петров Иван", "Сёмин Олег" };

class TComboTestForm : public TForm {
public:
    TComboTestForm()
        : TForm("TComboTestForm")
    {
        ApplyDefinition("object X: TComboTestForm\n"
                        "  ClientWidth = 300\n  ClientHeight = 200\n"
                        "  object L: TLabel\n    Left = 8\n    Top = 8\n    Caption = 'Класс'\n    FocusControl = C\n  end\n"
                        "  object C: TComboBox\n    Left = 8\n    Top = 28\n    Width = 200\n    Height = 21\n"
                        "    MaxLength = 14\n    TabOrder = 0\n    OnChange = CChange\n  end\n"
                        "  object Ok: TButton\n    Left = 8\n    Top = 160\n    Width = 75\n    Height = 25\n    Default = True\n    TabOrder = 1\n    OnClick = OkClick\n  end\n"
                        "end\n",
            "Combo.form", { { "CChange", [this] { changes.push_back(Combo->Text()); } }, { "OkClick", [this] { ++okClicks; } } });
        Bind("C", Combo);
    }
    TComboBox* Combo = nullptr;
    std::vector<std::string> changes;
    int okClicks = 0;
};

// Runs the program's own message loop until the condition holds or five seconds have passed.
bool PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ProcessMessage(message);
        // Back as soon as a message comes, or after a moment for a state that comes without one.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

}

TEST(ComboBoxWin32, TheSystemsComboBoxNamedByItsLabelNarrowsAsTheUserTypes)
{
    TComboTestForm form;
    HWND combo = Handle(form.Combo);
    wchar_t className[32] {};
    GetClassNameW(combo, className, 32);
    EXPECT_EQ(std::wstring(className), L"ComboBox");
    EXPECT_EQ(GetWindowLongPtrW(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
    EXPECT_EQ(form.Combo->MaxLength(), 14u);

    form.Combo->SetItems(kNames);
    EXPECT_EQ(form.Combo->ShownItems(), kNames);
    EXPECT_TRUE(form.changes.empty()) << "the program's own changes are not the user's";
    form.Show();
    form.Combo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return form.Combo->Focused(); }));
    // Screen readers take a combo box's name, as an edit's, from the label just before it among
    // its window's children, which shows its mnemonic; the label stands there. (Wine's own
    // accessibility names only an edit so; of a combo box it gives the text in the field.)
    HWND label = Handle(form.FindComponent("L"));
    EXPECT_EQ(GetWindow(combo, GW_HWNDPREV), label);
    EXPECT_EQ(GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX, 0);
    EXPECT_EQ(WindowText(label), "Класс");

    tests::driver::TypeText("ив");
    ASSERT_TRUE(PumpUntil([&] { return form.changes.size() >= 2; }));
    EXPECT_EQ(form.changes, (Items { "и", "ив" }));
    EXPECT_EQ(form.Combo->Text(), "ив") << "the narrowing keeps what was typed";
    EXPECT_EQ(form.Combo->ShownItems(), (Items { "Иванов Иван", "Иванова Мария", "Петров Иван" }));
    EXPECT_TRUE(form.Combo->DroppedDown()) << "the narrowed list is shown under the field";
    // The closed list is as high as its field; the dropped one shows its three items.
    RECT closed {};
    GetWindowRect(combo, &closed);
    EXPECT_LE(closed.bottom - closed.top, 30);
    COMBOBOXINFO parts {};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(combo, &parts));
    RECT dropped {};
    GetWindowRect(parts.hwndList, &dropped);
    const LRESULT itemHeight = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(dropped.bottom - dropped.top, 3 * itemHeight);
    EXPECT_GE(dropped.top, closed.bottom - 1) << "the list drops under the field";
    DWORD start = 0, end = 0;
    SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u) << "the cursor stays at the end of the typing";

    tests::driver::TypeText("ж");
    ASSERT_TRUE(PumpUntil([&] { return form.changes.size() >= 3; }));
    EXPECT_TRUE(form.Combo->ShownItems().empty());
    EXPECT_FALSE(form.Combo->DroppedDown()) << "no list is shown for a text that offers nothing";

    // The whole list again, and an item chosen with the Down key; the program's own text and list
    // raise nothing.
    form.changes.clear();
    form.Combo->SetText("");
    form.Combo->SetItems(kNames);
    bool queuedRan = false;
    ASSERT_TRUE(RunWhenIdle([&] { queuedRan = true; }));
    ASSERT_TRUE(PumpUntil([&] { return queuedRan; })) << "the messages queued before it are handled";
    EXPECT_TRUE(form.changes.empty());
    tests::driver::PressKey(tests::driver::Key::Down);
    ASSERT_TRUE(PumpUntil([&] { return !form.changes.empty(); }));
    EXPECT_EQ(form.changes, (Items { "Иванов Иван" }));
    EXPECT_EQ(form.Combo->Text(), "Иванов Иван");

    // Enter in the field presses the default button, and adds nothing to the list.
    form.Combo->SetFocus();
    tests::driver::PressKey(tests::driver::Key::Enter);
    EXPECT_TRUE(PumpUntil([&] { return form.okClicks == 1; }));
    EXPECT_EQ(form.Combo->ShownItems(), kNames);
    form.Hide();
}
