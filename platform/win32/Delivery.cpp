// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a window of the Win32 back end receives its messages: the window procedures of the
// back end's own classes and of the subclassed standard controls hand every message to its widget,
// whose Deliver runs the control's handling inside the dispatch.
#include "platform/win32/Delivery.h"

#include "platform/Dispatch.h"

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
        if (!widget->m_creating)
            delete widget;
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
        delete widget;
    }
    return result;
}

NativeWidget::~NativeWidget()
{
    // A widget goes with its window (at WM_NCDESTROY); one deleted while its window lives takes
    // the window with it, without coming back here.
    if (HWND window = m_handle) {
        m_handle = nullptr;
        if (m_subclassed)
            RemoveWindowSubclass(window, SubclassProcedure, 0);
        RemovePropW(window, kWidgetProperty);
        DestroyWindow(window);
    }
}

void NativeWidget::Attach(HWND handle)
{
    m_handle = handle;
    SetPropW(handle, kWidgetProperty, this);
}

void NativeWidget::CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle)
{
    // The identifier is taken now, so that the controls keep theirs in the order they are made.
    m_unmade = true;
    m_standard = true;
    m_className = className;
    m_style = style | WS_CHILD | WS_CLIPSIBLINGS;
    m_exStyle = exStyle;
    m_id = NextControlId();
    m_boundsPending = true;
}

bool NativeWidget::MakeWindowIn(HWND parent)
{
    if (m_handle || !m_unmade)
        return false;
    MakeWindow(parent);
    return true;
}

void NativeWidget::MakeWindow(HWND parent)
{
    HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id));
    if (!m_standard) {
        m_creating = true;
        HWND window = CreateWindowExW(m_exStyle, m_className, L"", m_style, 0, 0, 0, 0, parent, id,
            GetModuleHandleW(nullptr), this);
        m_creating = false;
        if (!window) {
            m_handle = nullptr;
            throw WindowFailure(m_className);
        }
        m_unmade = false;
        return;
    }
    HWND window = CreateWindowExW(m_exStyle, m_className, L"", m_style, 0, 0, 0, 0, parent, id,
        GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw WindowFailure(m_className);
    m_unmade = false;
    Attach(window);
    SetWindowSubclass(window, SubclassProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    m_subclassed = true;
    // Until the definition's font comes, the control has the default font of a control, never the
    // system's raster font, which has no Cyrillic letters.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(TFont {})), FALSE);
}

void NativeWidget::Recreate(DWORD style)
{
    SettleBounds();
    HWND old = Handle();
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
    const DWORD kept = static_cast<DWORD>(oldStyle) & (WS_VISIBLE | WS_DISABLED | WS_GROUP | WS_TABSTOP | ES_READONLY);
    HWND window = CreateWindowExW(static_cast<DWORD>(exStyle), className, L"",
        (style & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED | WS_GROUP | WS_TABSTOP | ES_READONLY)) | kept | WS_CHILD
            | WS_CLIPSIBLINGS,
        bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
        reinterpret_cast<HMENU>(GetWindowLongPtrW(old, GWLP_ID)), GetModuleHandleW(nullptr), nullptr);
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
    SetWindowText(window, text);
    if (hadFocus)
        SetFocus(window);
}

void NativeWidget::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent)
{
    RegisterWindowClasses();
    if ((style & WS_CHILD) != 0) {
        m_unmade = true;
        m_className = className;
        m_style = style;
        m_exStyle = exStyle;
        m_id = NextControlId();
        m_boundsPending = true;
        return;
    }
    m_creating = true;
    HWND window = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr),
        this);
    m_creating = false;
    if (!window) {
        m_handle = nullptr;
        throw WindowFailure(className);
    }
    m_boundsPending = true;
}

void NativeWidget::SettleBounds(UINT flags)
{
    if (!m_boundsPending)
        return;
    m_boundsPending = false;
    const RECT& bounds = m_pendingBounds;
    if (flags == 0 && bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0)
        return;
    HWND window = Handle();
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
