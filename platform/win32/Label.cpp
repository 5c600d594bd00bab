// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Label.h"
#include "platform/win32/Delivery.h"

#include "platform/Form.h"
#include "platform/Utf8.h"
#include "platform/win32/Accessibility.h"
#include "platform/win32/TextFit.h"

namespace platform {

namespace {

class LabelWidget : public NativeWidget {
public:
    explicit LabelWidget(TLabel* owner)
        : NativeWidget(owner)
    {
        // Texts from the question file are shown as written: "&" is a letter, not a mnemonic.
        CreateStandard(L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX);
    }
};

// The flags that DrawText draws the label's text with, as the static control draws it.
UINT DrawFlags(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    UINT flags = DT_LEFT | DT_TOP | DT_EXPANDTABS;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    flags |= (style & SS_TYPEMASK) == SS_LEFT ? DT_WORDBREAK : DT_SINGLELINE;
    return flags;
}

}

TLabel::TLabel()
    : TControl(new LabelWidget(this))
{
}

void TLabel::SetCaption(std::string caption)
{
    m_caption = std::move(caption);
    SetWindowTextW(Handle(this), ShownText(m_caption).c_str());
    AdjustSize();
    LabelTextChanged(Handle(this), m_caption.empty());
}

bool TLabel::WordWrap() const
{
    return (GetWindowLongPtrW(Handle(this), GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
}

void TLabel::SetWordWrap(bool wordWrap)
{
    HWND window = Handle(this);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    SetWindowLongPtrW(window, GWL_STYLE, style | (wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP));
    InvalidateRect(window, nullptr, TRUE);
    AdjustSize();
}

std::size_t TLabel::ShownCharacters() const
{
    NativeAccess::Widget(this)->SettleBounds();
    HWND window = Handle(this);
    RECT area {};
    GetClientRect(window, &area);
    return CharactersThatFit(FontHandle(EffectiveFont()), area, DrawFlags(window), ShownText(m_caption));
}

void TLabel::AdjustSize()
{
    if (!m_autoSize)
        return;
    HWND window = Handle(this);
    const SIZE size = TextExtent(FontHandle(EffectiveFont()), ShownText(m_caption), DrawFlags(window), Width());
    // A wrapped label keeps its width and takes the height of its lines.
    if (WordWrap())
        SetSize(Width(), size.cy);
    else
        SetSize(size.cx, size.cy);
}

void TLabel::Loaded()
{
    TControl::Loaded();
    AdjustSize();
    if (m_focusControl.empty())
        return;
    // The label names the control for screen readers, which take the name of a text control
    // from the label just before it, and its "&" letter with Alt moves the focus there: the
    // label shows its mnemonic and stands right before the control in the order of the Tab key.
    TControl* control = Form() ? Form()->FindComponent(m_focusControl) : nullptr;
    if (!control)
        throw Exception("FocusControl names no control " + m_focusControl);
    HWND window = Handle(this);
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_NOPREFIX));
    HWND target = Handle(control);
    if (GetParent(target) == GetParent(window)) {
        HWND before = GetWindow(target, GW_HWNDPREV);
        if (before != window)
            SetWindowPos(window, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

}
