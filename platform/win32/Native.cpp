// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/Native.h"

#include "platform/Dispatch.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace platform {

namespace {

// The property that marks a window as one of ours and holds its NativeWidget.
const wchar_t* const kWidgetProperty = L"PascalLoops.Widget";

}

const wchar_t* const kFormClass = L"PascalLoops.Form";
const wchar_t* const kPanelClass = L"PascalLoops.Panel";
const wchar_t* const kImageClass = L"PascalLoops.Image";

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void SetWindowText(HWND window, std::string_view text)
{
    SetWindowTextW(window, Wide(text).c_str());
}

NativeWidget* NativeOf(HWND window)
{
    return window ? static_cast<NativeWidget*>(GetPropW(window, kWidgetProperty)) : nullptr;
}

HWND Handle(const TControl* control)
{
    return control ? NativeAccess::Widget(control)->Handle() : nullptr;
}

Exception WindowFailure(const wchar_t* className)
{
    const DWORD error = GetLastError();
    return Exception("не удалось создать окно «" + Utf8(className) + "»"
        + (error != 0 ? " (ошибка системы " + std::to_string(error) + ")" : std::string())
        + ": возможно, программе негде показать окна — нет экрана или рабочего стола");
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
    HWND window = CreateWindowExW(exStyle, className, L"", style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
        ParkingWindow(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())), GetModuleHandleW(nullptr),
        nullptr);
    if (!window)
        throw WindowFailure(className);
    Attach(window);
    SetWindowSubclass(window, SubclassProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    m_subclassed = true;
    // Until the definition's font comes, the control has the default font of a control, never the
    // system's raster font, which has no Cyrillic letters.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(TFont {})), FALSE);
}

void NativeWidget::Recreate(DWORD style)
{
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
    const bool child = (style & WS_CHILD) != 0;
    m_creating = true;
    HWND window = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, child ? ParkingWindow() : parent,
        child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr, GetModuleHandleW(nullptr),
        this);
    m_creating = false;
    if (!window) {
        m_handle = nullptr;
        throw WindowFailure(className);
    }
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

void RegisterWindowClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = OwnWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Forms and pages are painted in the button face, as dialog windows are.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kFormClass;
    RegisterClassExW(&windowClass);
    windowClass.hIcon = nullptr;
    windowClass.lpszClassName = kPanelClass;
    RegisterClassExW(&windowClass);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kImageClass;
    RegisterClassExW(&windowClass);
}

namespace {

// The hidden window that holds the controls before they are placed. A common control sends its
// notifications to the parent it was created in for the whole of its life (a tab control its
// change of page), so this window hands them on to the controls, as every window of ours does.
class ParkingWidget : public NativeWidget {
public:
    ParkingWidget()
        : NativeWidget(nullptr)
    {
        RegisterWindowClasses();
        HWND window = CreateWindowExW(0, kPanelClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
            GetModuleHandleW(nullptr), this);
        if (!window)
            throw WindowFailure(kPanelClass);
    }
};

}

HWND ParkingWindow()
{
    static ParkingWidget* parking = new ParkingWidget;
    return parking->Handle();
}

HFONT FontHandle(const TFont& font)
{
    using Key = std::tuple<std::string, int, bool, bool, bool, std::string>;
    static std::map<Key, HFONT> fonts;
    const Key key { font.Name, font.Height, font.Bold, font.Italic, font.Underline, font.Charset };
    if (auto found = fonts.find(key); found != fonts.end())
        return found->second;
    // A negative height is the height of the characters, a positive one that of the cell.
    const int height = std::clamp(font.Height, -kMaxFontPixels, kMaxFontPixels);
    // The texts are Russian: a font asked for by the system's default character set is asked for
    // with the Cyrillic one, so that a system of another language still picks a face that has the
    // letters (an old raster "MS Sans Serif" of a Western Windows has none).
    const BYTE charset = font.Charset == "ANSI_CHARSET" ? ANSI_CHARSET : RUSSIAN_CHARSET;
    HFONT handle = CreateFontW(height == 0 ? -1 : height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, font.Italic,
        font.Underline, FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    if (!handle)
        handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, handle);
    return handle;
}

int NextControlId()
{
    static int next = 1000;
    return next++;
}

namespace {

// Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous page of the page control that
// holds the focus.
bool SwitchedPage(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !(GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    const bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    for (HWND window = message.hwnd; window; window = GetParent(window)) {
        if (NativeWidget* widget = NativeOf(window); widget && widget->SwitchPage(backwards))
            return true;
    }
    return false;
}

}

void ProcessMessage(MSG& message)
{
    if (SwitchedPage(message))
        return;
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && NativeOf(root) && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}
