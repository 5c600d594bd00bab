// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' user on the Win32 back end: the messages that the mouse and the keyboard make,
// posted to the windows, for the program's own message loop (the dialog manager and the page
// switch included) to take as it takes a user's.
#include "tests/platform/EventDriver.h"

#include "platform/Backend.h"
#include "platform/win32/Delivery.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace tests::driver {

namespace {

LPARAM At(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

void PostClick(HWND window, POINT point)
{
    PostMessageW(window, WM_MOUSEMOVE, 0, At(point));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(point));
    PostMessageW(window, WM_LBUTTONUP, 0, At(point));
}

POINT Middle(const RECT& area)
{
    return { (area.left + area.right) / 2, (area.top + area.bottom) / 2 };
}

}

void Click(platform::TControl* control)
{
    HWND window = platform::Handle(control);
    RECT area {};
    GetClientRect(window, &area);
    PostClick(window, Middle(area));
}

void ClickTab(platform::TPageControl* pages, int index)
{
    HWND tabs = platform::Handle(pages);
    RECT tab {};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    PostClick(tabs, Middle(tab));
}

void PressKey(Key key, bool control, bool shift)
{
    HWND focus = GetFocus();
    if (!focus)
        return;
    WPARAM code = VK_TAB;
    if (key == Key::Enter)
        code = VK_RETURN;
    else if (key == Key::Space)
        code = VK_SPACE;
    else if (key == Key::Down)
        code = VK_DOWN;
    // The keys are held, as the program asks the keyboard's state, until the loop has taken the
    // key's messages: the call that lets them go is queued after them.
    std::array<BYTE, 256> keys {};
    GetKeyboardState(keys.data());
    std::array<BYTE, 256> held = keys;
    held[VK_CONTROL] = control ? 0x80 : 0;
    held[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(held.data());
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
    PostMessageW(focus, WM_KEYDOWN, code, 1 | (static_cast<LPARAM>(scan) << 16));
    PostMessageW(focus, WM_KEYUP, code, 1 | (static_cast<LPARAM>(scan) << 16) | (1u << 30) | (1u << 31));
    platform::PostWhenIdle([keys]() mutable { SetKeyboardState(keys.data()); });
}

void TypeText(const std::string& text)
{
    HWND focus = GetFocus();
    if (!focus)
        return;
    // The characters as the keyboard's translation gives them: one WM_CHAR of UTF-16 each.
    for (const wchar_t unit : platform::Wide(text))
        PostMessageW(focus, WM_CHAR, unit, 1);
}

}
