// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RadioButton.h"
#include "platform/win32/Delivery.h"

#include "platform/win32/TextFit.h"

namespace platform {

namespace {

// Only the checked option of a group is a tab stop, as in a classic group of options; the arrow
// keys move among the options and check them.
void FollowCheckedOptions(HWND parent)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if ((style & BS_TYPEMASK) != BS_AUTORADIOBUTTON || !NativeOf(child))
            continue;
        const bool checked = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SetWindowLongPtrW(child, GWL_STYLE, checked ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
    }
}

class RadioButtonWidget : public NativeWidget {
public:
    explicit RadioButtonWidget(TRadioButton* owner)
        : NativeWidget(owner)
    {
        CreateStandard(L"BUTTON", BS_AUTORADIOBUTTON);
    }

    // Whether the option is checked, kept until its window is made.
    bool KeptChecked() const { return m_checked; }
    void KeepChecked(bool checked) { m_checked = checked; }

protected:
    void Command(WORD code) override
    {
        if (code == BN_CLICKED)
            FollowCheckedOptions(GetParent(Handle()));
    }

    void WindowMade() override
    {
        if (m_checked)
            SendMessageW(Handle(), BM_SETCHECK, BST_CHECKED, 0);
    }

private:
    bool m_checked = false;
};

}

TRadioButton::TRadioButton()
    : TControl(new RadioButtonWidget(this))
{
}

void TRadioButton::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    Widget()->SetWideText(ShownText(m_caption));
}

bool TRadioButton::Checked() const
{
    if (!Widget()->Made())
        return static_cast<const RadioButtonWidget*>(Widget())->KeptChecked();
    return SendMessageW(Handle(this), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TRadioButton::SetChecked(bool checked)
{
    if (!Widget()->Made()) {
        // The options of one parent are made together: each keeps its state, and only the checked
        // one is a tab stop.
        if (checked && Parent()) {
            for (TControl* sibling : Parent()->Controls()) {
                if (auto* option = dynamic_cast<TRadioButton*>(sibling); option && option != this)
                    static_cast<RadioButtonWidget*>(NativeAccess::Widget(option))->KeepChecked(false);
            }
        }
        static_cast<RadioButtonWidget*>(Widget())->KeepChecked(checked);
        const std::vector<TControl*> options = Parent() ? Parent()->Controls() : std::vector<TControl*> { this };
        for (TControl* sibling : options) {
            auto* option = dynamic_cast<TRadioButton*>(sibling);
            if (!option)
                continue;
            auto* widget = static_cast<RadioButtonWidget*>(NativeAccess::Widget(option));
            const LONG_PTR style = widget->Style();
            widget->SetStyle(widget->KeptChecked() ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
        }
        return;
    }
    HWND window = Handle(this);
    // Checking one option of a group unchecks the others, as a click does.
    if (checked) {
        HWND parent = GetParent(window);
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (child != window && (GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageW(child, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    FollowCheckedOptions(GetParent(window));
}

std::size_t TRadioButton::ShownCharacters() const
{
    // The part of the button beside its circle, where the caption is drawn on one line,
    // vertically centred, with "&" marking a mnemonic.
    HWND window = Handle(this);
    NativeAccess::Widget(this)->SettleBounds();
    RECT area {};
    GetClientRect(window, &area);
    area.left += GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE);
    return CharactersThatFit(FontHandle(EffectiveFont()), area, DT_LEFT | DT_SINGLELINE | DT_VCENTER,
        ShownText(m_caption));
}

}
