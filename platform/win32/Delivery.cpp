// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a window of the Win32 back end receives its messages: the window procedures of the
// back end's own classes and of the subclassed standard controls hand every message to its widget,
// whose Deliver runs the control's handling inside the dispatch.
#include "platform/win32/Delivery.h"

#include "platform/Dispatch.h"

#include <utility>

#include <commctrl.h>

namespace platform {

namespace {

// The property that marks a window as one of ours and holds its NativeWidget.
const wchar_t* const kWidgetProperty = L"PascalLoops.Widget";

}

NativeWidget* NativeOf(HWND window)
{
    return window ? static_cast<NativeWidget*>(GetPropW(window, kWidgetProperty)) : nullptr;
}

HWND Handle(const TControl* control)
{
    return control ? NativeAccess::Widget(control)->Handle() : nullptr;
}

LRESULT CALLBACK OwnWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (auto* widget = static_cast<NativeWidget*>(create->lpCreateParams))
            widget->Attach(window);
    }
    NativeWidget* widget = NativeOf(window);
    if (!widget)
        return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = widget->Deliver(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kWidgetProperty);
        widget->m_handle = nullptr;
        if (!widget->m_creating) {
            widget->m_windowGone = true;
            delete widget;
        }
    }
    return result;
}

LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* widget = reinterpret_cast<NativeWidget*>(data);
    const LRESULT result = widget->Deliver(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, SubclassProcedure, 0);
        RemovePropW(window, kWidgetProperty);
        widget->m_handle = nullptr;
        widget->m_windowGone = true;
        delete widget;
    }
    return result;
}

NativeWidget::~NativeWidget()
{
    // A widget goes with its window (at WM_NCDESTROY); one deleted while its window lives takes
    // the window with it, without coming back here. A window not made yet has no windows of its
    // controls either: their widgets go with it.
    if (HWND window = m_handle) {
        m_handle = nullptr;
        if (m_subclassed)
            RemoveWindowSubclass(window, SubclassProcedure, 0);
        RemovePropW(window, kWidgetProperty);
        DestroyWindow(window);
    } else if (m_owner && !m_windowGone) {
        for (TControl* child : m_owner->Controls())
            delete NativeAccess::Widget(child);
    }
}

void NativeWidget::Attach(HWND handle)
{
    m_handle = handle;
    SetPropW(handle, kWidgetProperty, this);
}

void NativeWidget::CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle)
{
    // The identifier is taken now, so that the controls keep theirs in the order they are built.
    m_standard = true;
    m_className = className;
    m_style = style | WS_CHILD | WS_CLIPSIBLINGS;
    m_exStyle = exStyle;
    m_id = NextControlId();
    m_boundsPending = true;
}

void NativeWidget::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent)
{
    (void)parent;
    RegisterWindowClasses();
    m_className = className;
    m_style = style;
    m_exStyle = exStyle;
    if ((style & WS_CHILD) != 0)
        m_id = NextControlId();
    m_boundsPending = true;
}

bool NativeWidget::MakeWindowIn(HWND parent)
{
    if (m_handle)
        return false;
    std::vector<NativeWidget*> made;
    if (m_owner && !m_owner->Controls().empty()) {
        MakeWindows(parent, made);
    } else {
        // The window keeps its bounds until its control is loaded, and is given them then in one
        // move; its controls are made in it as they are placed.
        MakeWindow(parent, false);
        made.push_back(this);
        WindowMade();
    }
    for (NativeWidget* widget : made)
        widget->RunWaitingCalls();
    return true;
}

void NativeWidget::MakeNow()
{
    // The windows of a form are made together, from the form down: a control's window needs its
    // parent's, and the calls that waited for them (a label standing before its control) may
    // reach any window of the form.
    TControl* top = m_owner;
    while (top->Parent())
        top = top->Parent();
    NativeWidget* root = NativeAccess::Widget(top);
    std::vector<NativeWidget*> made;
    if (root->m_handle) {
        // A control whose parent's window is made has its own already; this one, which has not,
        // is made in it all the same.
        MakeWindows(NativeAccess::Widget(m_owner->Parent())->Handle(), made);
    } else {
        root->MakeWindows(root->TopLevel() ? nullptr : ParkingWindow(), made);
    }
    for (NativeWidget* widget : made)
        widget->RunWaitingCalls();
}

void NativeWidget::MakeWindows(HWND parent, std::vector<NativeWidget*>& made)
{
    MakeWindow(parent, true);
    made.push_back(this);
    WindowMade();
    // The children that fill the client area take its size before they are made in it.
    NativeAccess::AlignControls(m_owner);
    // A new child window stands behind its siblings: the children are made in the order of the
    // definition, which is the order of the Tab key (where two overlap, the earlier is drawn over
    // the later, as in a dialog). A picture, made last, stays behind them all.
    const std::vector<TControl*>& children = m_owner->Controls();
    for (TControl* child : children) {
        if (!NativeAccess::Widget(child)->Background())
            NativeAccess::Widget(child)->MakeWindows(m_handle, made);
    }
    for (TControl* child : children) {
        if (NativeAccess::Widget(child)->Background())
            NativeAccess::Widget(child)->MakeWindows(m_handle, made);
    }
}

void NativeWidget::MakeWindow(HWND parent, bool settle)
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (settle)
        MeasureNow();
    if (settle && m_boundsPending) {
        m_boundsPending = false;
        left = m_pendingBounds.left;
        top = m_pendingBounds.top;
        width = m_pendingBounds.right - m_pendingBounds.left;
        height = m_pendingBounds.bottom - m_pendingBounds.top;
        if (TopLevel()) {
            // A form's size is its client area's: the frame around it is added.
            RECT frame { 0, 0, width, height };
            AdjustWindowRectEx(&frame, m_style, FALSE, m_exStyle);
            width = frame.right - frame.left;
            height = frame.bottom - frame.top;
        }
    }
    HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id));
    std::wstring text = std::move(m_text);
    m_text.clear();
    if (!m_standard) {
        m_creating = true;
        HWND window = CreateWindowExW(m_exStyle, m_className, text.c_str(), m_style, left, top, width, height, parent,
            id, GetModuleHandleW(nullptr), this);
        m_creating = false;
        if (!window) {
            m_handle = nullptr;
            m_text = std::move(text);
            throw WindowFailure(m_className);
        }
        return;
    }
    HWND window = CreateWindowExW(m_exStyle, m_className, text.c_str(), m_style, left, top, width, height, parent, id,
        GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        m_text = std::move(text);
        throw WindowFailure(m_className);
    }
    Attach(window);
    SetWindowSubclass(window, SubclassProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    m_subclassed = true;
    // A control without a font of the definition's has the default font of a control, never the
    // system's raster font, which has no Cyrillic letters.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font ? m_font : FontHandle(TFont {})), FALSE);
}

void NativeWidget::RunWaitingCalls()
{
    std::vector<std::function<void(HWND)>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& call : waiting)
        call(m_handle);
}

std::string NativeWidget::Text() const
{
    return m_handle ? WindowText(m_handle) : Utf8(m_text);
}

void NativeWidget::SetText(std::string_view utf8)
{
    if (m_handle)
        platform::SetWindowText(m_handle, utf8);
    else
        m_text = Wide(utf8);
}

void NativeWidget::SetWideText(const std::wstring& text)
{
    if (m_handle)
        SetWindowTextW(m_handle, text.c_str());
    else
        m_text = text;
}

LONG_PTR NativeWidget::Style() const
{
    return m_handle ? GetWindowLongPtrW(m_handle, GWL_STYLE) : static_cast<LONG_PTR>(m_style);
}

void NativeWidget::SetStyle(LONG_PTR style)
{
    if (m_handle)
        SetWindowLongPtrW(m_handle, GWL_STYLE, style);
    else
        m_style = static_cast<DWORD>(style);
}

void NativeWidget::SetFont(HFONT font)
{
    // A window that is not on the screen is not asked to paint again: it is painted whole when it
    // is shown.
    if (m_handle)
        SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), IsWindowVisible(m_handle));
    else
        m_font = font;
}

void NativeWidget::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_handle)
        SendMessageW(m_handle, message, wParam, lParam);
    else
        m_waiting.push_back([message, wParam, lParam](HWND window) { SendMessageW(window, message, wParam, lParam); });
}

void NativeWidget::WhenMade(std::function<void(HWND)> call)
{
    if (m_handle)
        call(m_handle);
    else
        m_waiting.push_back(std::move(call));
}

void NativeWidget::Recreate(DWORD style)
{
    const DWORD keptStyles = WS_VISIBLE | WS_DISABLED | WS_GROUP | WS_TABSTOP | ES_READONLY;
    if (!m_handle) {
        m_style = (style & ~keptStyles) | (m_style & keptStyles) | WS_CHILD | WS_CLIPSIBLINGS;
        return;
    }
    SettleBounds();
    HWND old = m_handle;
    HWND parent = GetParent(old);
    RECT bounds {};
    GetWindowRect(old, &bounds);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    const LONG_PTR oldStyle = GetWindowLongPtrW(old, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(old, GWL_EXSTYLE);
    wchar_t className[64] {};
    GetClassNameW(old, className, 64);
    const std::string text = WindowText(old);
    const auto font = SendMessageW(old, WM_GETFONT, 0, 0);
    const bool hadFocus = GetFocus() == old;
    const DWORD kept = static_cast<DWORD>(oldStyle) & keptStyles;
    HWND window = CreateWindowExW(static_cast<DWORD>(exStyle), className, L"",
        (style & ~keptStyles) | kept | WS_CHILD | WS_CLIPSIBLINGS, bounds.left, bounds.top, bounds.right - bounds.left,
        bounds.bottom - bounds.top, parent, reinterpret_cast<HMENU>(GetWindowLongPtrW(old, GWLP_ID)),
        GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw WindowFailure(className);
    // The old window leaves without taking this widget with it.
    RemoveWindowSubclass(old, SubclassProcedure, 0);
    RemovePropW(old, kWidgetProperty);
    SetWindowPos(window, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old);
    Attach(window);
    SetWindowSubclass(window, SubclassProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    SendMessageW(window, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
    platform::SetWindowText(window, text);
    if (hadFocus)
        SetFocus(window);
}

void NativeWidget::SettleBounds(UINT flags)
{
    if (!m_boundsPending || !m_handle)
        return;
    MeasureNow();
    m_boundsPending = false;
    const RECT& bounds = m_pendingBounds;
    if (flags == 0 && bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0)
        return;
    HWND window = m_handle;
    int width = bounds.right - bounds.left;
    int height = bounds.bottom - bounds.top;
    if (TopLevel()) {
        // A form's size is its client area's: the frame around it is added.
        RECT frame { 0, 0, width, height };
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
            static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
    }
    SetWindowPos(window, nullptr, bounds.left, bounds.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

LRESULT NativeWidget::Deliver(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The notifications of a standard control go to its parent; they are handed back to the
    // control that sent them.
    switch (message) {
    case WM_COMMAND:
        if (NativeWidget* child = NativeOf(reinterpret_cast<HWND>(lParam)); child && child != this) {
            Dispatch([&] { child->Command(HIWORD(wParam)); });
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (NativeWidget* child = NativeOf(header->hwndFrom); child && child != this) {
            LRESULT result = 0;
            bool handled = false;
            Dispatch([&] { handled = child->Notify(*header, result); });
            if (handled)
                return result;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        if (NativeWidget* child = NativeOf(reinterpret_cast<HWND>(lParam)); child && child != this) {
            HBRUSH brush = nullptr;
            Dispatch([&] { brush = child->Colours(reinterpret_cast<HDC>(wParam)); });
            if (brush)
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_SIZE:
        if (m_followSize)
            Dispatch([&] { NativeAccess::AlignControls(m_owner); });
        break;
    default:
        break;
    }
    LRESULT result = 0;
    bool handled = true;
    bool failed = true;
    Dispatch(
        [&] {
            handled = Receive(message, wParam, lParam, result);
            failed = false;
        },
        message == WM_PAINT ? Report::WhenIdle : Report::AtOnce);
    if (failed) {
        // A message whose handling failed counts as handled; a paint that failed counts as
        // painted, or the window would be asked to paint again and again.
        if (message == WM_PAINT)
            ValidateRect(m_handle, nullptr);
        return 0;
    }
    if (handled)
        return result;
    return Default(message, wParam, lParam);
}

bool NativeWidget::Receive(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

HBRUSH NativeWidget::Colours(HDC dc)
{
    // Text is drawn in the font's colour where that is black or white, on the parent's face.
    const TFont& font = NativeAccess::EffectiveFont(m_owner);
    if (font.Color == TColor::clBlack)
        SetTextColor(dc, RGB(0, 0, 0));
    else if (font.Color == TColor::clWhite)
        SetTextColor(dc, RGB(255, 255, 255));
    else
        return nullptr;
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT NativeWidget::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_subclassed)
        return DefSubclassProc(m_handle, message, wParam, lParam);
    return DefWindowProcW(m_handle, message, wParam, lParam);
}

}
