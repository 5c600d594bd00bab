// SPDX-License-Identifier: GPL-3.0-or-later
// The event loop of the Win32 back end: the message loop, with the dialog manager's keys and the
// page switch, and the queue of the calls that wait for it to be idle.
#include "platform/Backend.h"
#include "platform/Dispatch.h"
#include "platform/win32/Delivery.h"

#include <memory>

namespace platform {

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
    // The page switch runs the page control's change inside the dispatch, as a click on a tab
    // does: whatever fails on the way reaches the error box, never the loop that called, which
    // would end the window's modal show. A key whose switch failed counts as handled.
    bool switched = true;
    Dispatch([&] { switched = SwitchedPage(message); });
    if (switched)
        return;
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && NativeOf(root) && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

namespace {

// The message-only window that runs the calls queued for the moment the event loop is idle.
HWND g_idleWindow = nullptr;
constexpr UINT kRunQueuedCall = WM_APP + 1;
const wchar_t* const kIdleClass = L"PascalLoops.Idle";

LRESULT CALLBACK IdleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunQueuedCall) {
        std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}

void StartIdleQueue()
{
    if (g_idleWindow)
        return;
    WNDCLASSEXW idleClass {};
    idleClass.cbSize = sizeof idleClass;
    idleClass.lpfnWndProc = IdleProcedure;
    idleClass.hInstance = GetModuleHandleW(nullptr);
    idleClass.lpszClassName = kIdleClass;
    RegisterClassExW(&idleClass);
    g_idleWindow
        = CreateWindowExW(0, kIdleClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!g_idleWindow)
        throw WindowFailure(kIdleClass);
}

void EndIdleQueue()
{
    if (g_idleWindow)
        DestroyWindow(g_idleWindow);
    g_idleWindow = nullptr;
}

void RunEventLoop()
{
    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        ProcessMessage(message);
}

void QuitEventLoop()
{
    PostQuitMessage(0);
}

bool PostWhenIdle(std::function<void()> call)
{
    if (!g_idleWindow)
        return false;
    auto queued = std::make_unique<std::function<void()>>(std::move(call));
    if (!PostMessageW(g_idleWindow, kRunQueuedCall, 0, reinterpret_cast<LPARAM>(queued.get())))
        return false;
    queued.release();
    return true;
}

}
