// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Control.h"

#include "platform/Backend.h"
#include "platform/win32/Delivery.h"

namespace platform {

namespace {

// The window's bounds: a child's in its parent's client area; a top-level window's position is
// its frame's and its size its client area's, as the definitions give a form's size.
RECT BoundsOf(const NativeWidget* widget)
{
    widget->MeasureNow();
    if (widget->BoundsPending())
        return widget->PendingBounds();
    HWND window = widget->Handle();
    RECT bounds {};
    if (widget->TopLevel()) {
        RECT frame {};
        GetWindowRect(window, &frame);
        RECT client {};
        GetClientRect(window, &client);
        bounds = { frame.left, frame.top, frame.left + client.right, frame.top + client.bottom };
        return bounds;
    }
    GetWindowRect(window, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// Shows or hides a window that is not made yet: it is made so.
void ShowNatively(NativeWidget* widget, bool visible)
{
    const LONG_PTR style = widget->Style();
    widget->SetStyle(visible ? (style | WS_VISIBLE) : (style & ~static_cast<LONG_PTR>(WS_VISIBLE)));
}

// The outer size of a top-level window whose client area has the given size.
SIZE FrameSizeFor(HWND window, int width, int height)
{
    RECT rect { 0, 0, width, height };
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return { rect.right - rect.left, rect.bottom - rect.top };
}

}

int TControl::Left() const { return BoundsOf(m_widget).left; }
int TControl::Top() const { return BoundsOf(m_widget).top; }
int TControl::Width() const
{
    const RECT bounds = BoundsOf(m_widget);
    return bounds.right - bounds.left;
}
int TControl::Height() const
{
    const RECT bounds = BoundsOf(m_widget);
    return bounds.bottom - bounds.top;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    SetPosition(left, top);
    SetSize(width, height);
}

void TControl::SetPosition(int left, int top)
{
    if (m_widget->BoundsPending()) {
        const RECT& kept = m_widget->PendingBounds();
        m_widget->SetPendingBounds({ left, top, left + (kept.right - kept.left), top + (kept.bottom - kept.top) });
        return;
    }
    SetWindowPos(m_widget->Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetSize(int width, int height)
{
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    if (m_widget->BoundsPending()) {
        const RECT& kept = m_widget->PendingBounds();
        m_widget->SetPendingBounds({ kept.left, kept.top, kept.left + width, kept.top + height });
        return;
    }
    HWND window = m_widget->Handle();
    if (m_widget->TopLevel()) {
        const SIZE frame = FrameSizeFor(window, width, height);
        width = frame.cx;
        height = frame.cy;
    }
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TControl::ShownOnScreen() const
{
    // A window not made yet has never been shown.
    return m_widget->Made() && IsWindowVisible(m_widget->Handle()) != FALSE;
}

void TControl::Invalidate()
{
    if (m_widget->Made())
        InvalidateRect(m_widget->Handle(), nullptr, TRUE);
}

bool TControl::Enabled() const
{
    return (m_widget->Style() & WS_DISABLED) == 0;
}

void TControl::SetEnabled(bool enabled)
{
    if (!m_widget->Made()) {
        const LONG_PTR style = m_widget->Style();
        m_widget->SetStyle(enabled ? (style & ~static_cast<LONG_PTR>(WS_DISABLED)) : (style | WS_DISABLED));
        return;
    }
    HWND window = m_widget->Handle();
    // The keyboard is never left on a control that cannot take it: the focus moves on first.
    if (!enabled && GetFocus() == window) {
        HWND root = GetAncestor(window, GA_ROOT);
        if (HWND next = GetNextDlgTabItem(root, window, FALSE); next && next != window)
            ::SetFocus(next);
    }
    EnableWindow(window, enabled);
}

void TControl::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_widget->TopLevel())
        return;
    if (!m_widget->Made()) {
        // A control's window is made shown or hidden as the control is, once it is placed.
        if (m_parent)
            ShowNatively(m_widget, visible);
        return;
    }
    ShowWindow(m_widget->Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::TabStop() const
{
    return (m_widget->Style() & WS_TABSTOP) != 0;
}

void TControl::SetTabStop(bool tabStop)
{
    const LONG_PTR style = m_widget->Style();
    const LONG_PTR wanted = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    if (wanted != style)
        m_widget->SetStyle(wanted);
}

void TControl::ApplyFont()
{
    m_widget->SetFont(FontHandle(EffectiveFont()));
    for (TControl* child : m_children)
        child->ApplyFont();
}

bool TControl::Focused() const
{
    // A control whose system window keeps a window of its own for the typing (the field of a
    // drop-down list) has the focus when that window has it; a control not made yet has none.
    if (!m_widget->Made())
        return false;
    const HWND focus = GetFocus();
    return focus && (focus == m_widget->Handle() || IsChild(m_widget->Handle(), focus));
}

void TControl::SetFocus()
{
    ::SetFocus(m_widget->Handle());
}

void TControl::PlaceChild(TControl* child)
{
    NativeWidget* widget = child->m_widget;
    if (!m_widget->Made() && !widget->Made()) {
        // The child's window is made with this one's, shown or hidden as the child is.
        ShowNatively(widget, child->m_visible);
        return;
    }
    // A child whose window is made already takes this window with it.
    HWND parent = m_widget->Handle();
    if (!widget->MakeWindowIn(parent))
        SetParent(widget->Handle(), parent);
    HWND window = widget->Handle();
    // The children stand in the order of the definition, which is the order of the Tab key (where
    // two overlap, the earlier is drawn over the later, as in a dialog); a picture stays behind
    // them all.
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (TControl* sibling : m_children) {
        if (sibling->m_widget->Background())
            SetWindowPos(sibling->m_widget->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowWindow(window, child->m_visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::AlignControls()
{
    // A window not made yet lays out its children as it is made.
    if (!m_widget->Made())
        return;
    m_widget->SettleBounds();
    RECT client {};
    GetClientRect(m_widget->Handle(), &client);
    for (TControl* child : m_children) {
        if (child->m_align == TAlign::alClient)
            child->SetBounds(client.left, client.top, client.right - client.left, client.bottom - client.top);
    }
}

void TControl::WatchSize()
{
    m_widget->FollowSize();
}

void TControl::LoadedNatively()
{
    // The control's definition is read: its window takes its bounds now, in one move.
    m_widget->SettleBounds();
    // The radio buttons of one parent form one group of the dialog manager: the arrow keys move
    // among them, and the group begins at its first button.
    bool first = true;
    for (TControl* child : m_children) {
        NativeWidget* widget = child->m_widget;
        const LONG_PTR style = widget->Style();
        const bool radio = lstrcmpiW(widget->ClassName(), L"BUTTON") == 0 && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
        // A window that begins a group already keeps its style untouched.
        if (radio && first) {
            if (!(style & WS_GROUP))
                widget->SetStyle(style | WS_GROUP);
            first = false;
        } else if (!radio) {
            if (!(style & WS_GROUP))
                widget->SetStyle(style | WS_GROUP);
            first = true;
        }
    }
}

void DeleteWidget(TControl* control)
{
    delete NativeAccess::Widget(control);
}

}
