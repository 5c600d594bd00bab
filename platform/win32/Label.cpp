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
UINT DrawFlags(LONG_PTR style)
{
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
    Widget()->SetWideText(ShownText(m_caption));
    AdjustSize();
    const bool empty = m_caption.empty();
    Widget()->WhenMade([empty](HWND window) { LabelTextChanged(window, empty); });
}

bool TLabel::WordWrap() const
{
    return (Widget()->Style() & SS_TYPEMASK) == SS_LEFT;
}

void TLabel::SetWordWrap(bool wordWrap)
{
    LONG_PTR style = Widget()->Style() & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    Widget()->SetStyle(style | (wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP));
    Invalidate();
    AdjustSize();
}

std::size_t TLabel::ShownCharacters() const
{
    // The static control has no border: its client area is the whole of its bounds, which a window
    // not made yet keeps.
    NativeAccess::Widget(this)->SettleBounds();
    RECT area {};
    if (Widget()->Made())
        GetClientRect(Handle(this), &area);
    else
        area = { 0, 0, Width(), Height() };
    return CharactersThatFit(FontHandle(EffectiveFont()), area, DrawFlags(Widget()->Style()), ShownText(m_caption));
}

void TLabel::AdjustSize()
{
    if (!m_autoSize)
        return;
    auto measure = [this] {
        if (!m_autoSize)
            return;
        const SIZE size
            = TextExtent(FontHandle(EffectiveFont()), ShownText(m_caption), DrawFlags(Widget()->Style()), Width());
        // A wrapped label keeps its width and takes the height of its lines.
        if (WordWrap())
            SetSize(Width(), size.cy);
        else
            SetSize(size.cx, size.cy);
    };
    // A label whose window is not made yet is measured, in its font and with its text as they
    // are then, when its size is first needed.
    if (Widget()->Made())
        measure();
    else
        Widget()->MeasureWhenAsked(measure);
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
    Widget()->SetStyle(Widget()->Style() & ~static_cast<LONG_PTR>(SS_NOPREFIX));
    // Where the label already stands right before its control among their parent's children, in
    // the order they are made in, nothing moves.
    if (control->Parent() == Parent()) {
        const std::vector<TControl*>& siblings = Parent()->Controls();
        for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
            if (siblings[i] == this && siblings[i + 1] == control && !NativeAccess::Widget(control)->Background())
                return;
        }
    }
    Widget()->WhenMade([control](HWND window) {
        HWND target = Handle(control);
        if (GetParent(target) == GetParent(window)) {
            HWND before = GetWindow(target, GW_HWNDPREV);
            if (before != window)
                SetWindowPos(window, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    });
}

}
