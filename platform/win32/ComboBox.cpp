// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ComboBox.h"

#include "platform/Dispatch.h"
#include "platform/win32/Delivery.h"

#include <commctrl.h>

#include <algorithm>

namespace platform {

namespace {

// How many items the dropped list shows at most before it scrolls. The window itself is as high
// as the field, as the definition gives it; the system's list takes its height from this count.
constexpr int kVisibleItems = 8;

class ComboBoxWidget : public NativeWidget {
public:
    explicit ComboBoxWidget(TComboBox* owner)
        : NativeWidget(owner)
        , m_owner(owner)
    {
        CreateStandard(L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP);
    }

protected:
    void Command(WORD code) override
    {
        // The program's own changes of the list come with notifications too; only the user's
        // typing and choosing reach the control.
        if (m_owner->Filling())
            return;
        if (code == CBN_EDITCHANGE)
            m_owner->Typed();
        else if (code == CBN_SELCHANGE)
            PostChosen();
    }

private:
    // The field takes the chosen item's text only after the notification, so OnChange comes when
    // the loop is back.
    void PostChosen()
    {
        TComboBox* owner = m_owner;
        HWND window = Handle();
        RunWhenIdle([owner, window] {
            if (IsWindow(window))
                owner->Changed();
        });
    }

    TComboBox* m_owner;
};

}

TComboBox::TComboBox()
    : TControl(new ComboBoxWidget(this))
{
}

std::string TComboBox::Text() const
{
    return Widget()->Text();
}

void TComboBox::SetText(const std::string& text)
{
    // The field may tell of the new text as of the user's typing; it is the program's own.
    m_filling = true;
    Widget()->SetText(text);
    m_filling = false;
}

void TComboBox::SetMaxLength(std::size_t length)
{
    m_maxLength = length;
    // As in the one-line text field, the system counts UTF-16 units; 0 means no limit of our own.
    const std::size_t units = length == 0 ? 32767 : std::min<std::size_t>(length, 32767);
    Widget()->Send(CB_LIMITTEXT, units, 0);
}

void TComboBox::SelectAll()
{
    Widget()->Send(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void TComboBox::ShowItems(const std::vector<std::string>& items, bool dropDown)
{
    // A list given before the form's windows are made goes into the window once it is made; it
    // cannot be dropped down then, as a window not yet made has no focus.
    if (!Widget()->Made()) {
        Widget()->WhenMade([this, items](HWND) { ShowItems(items, false); });
        return;
    }
    HWND window = Handle(this);
    m_filling = true;
    // The list is filled anew and dropped down; both put an item into the field, which keeps
    // what the student typed and where the cursor stood.
    const std::string text = WindowText(window);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessageW(window, CB_SETMINVISIBLE, kVisibleItems, 0);
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    const bool focused = GetFocus() && (GetFocus() == window || IsChild(window, GetFocus()));
    SendMessageW(window, CB_SHOWDROPDOWN, dropDown && !items.empty() && focused, 0);
    SetWindowText(window, text);
    SendMessageW(window, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
    InvalidateRect(window, nullptr, TRUE);
    m_filling = false;
}

std::vector<std::string> TComboBox::ShownItems() const
{
    HWND window = Handle(this);
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length < 0)
            continue;
        std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<std::size_t>(length));
        items.push_back(Utf8(item));
    }
    return items;
}

bool TComboBox::DroppedDown() const
{
    return Widget()->Made() && SendMessageW(Handle(this), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

}
