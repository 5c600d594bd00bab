// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timer.h"

#include "platform/Dispatch.h"
#include "platform/win32/Native.h"

namespace platform {

// A timer is a system timer of a message-only window of its own, whose WM_TIMER runs the handler
// inside the dispatch. The window is made when the timer first runs: the program builds timers
// that wait for the user (a course window not opened yet, a journal that is not written), and a
// window costs the system a round of calls.
struct TTimer::Toolkit {
    HWND window = nullptr;
    bool running = false;
};

namespace {

const wchar_t* const kTimerClass = L"PascalLoops.Timer";

LRESULT CALLBACK TimerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        if (auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA)); timer && timer->OnTimer)
            Dispatch(timer->OnTimer);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateTimerWindow(TTimer* timer)
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TimerProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kTimerClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    HWND window = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
        nullptr);
    if (!window)
        throw Exception("не удалось запустить таймер (ошибка системы " + std::to_string(GetLastError()) + ")");
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(timer));
    return window;
}

}

TTimer::TTimer()
    : m_toolkit(std::make_unique<Toolkit>())
{
}

TTimer::~TTimer()
{
    if (m_toolkit->window)
        DestroyWindow(m_toolkit->window);
}

void TTimer::SetInterval(int milliseconds)
{
    m_interval = milliseconds;
    if (m_toolkit->running)
        SetTimer(m_toolkit->window, 1, static_cast<UINT>(milliseconds > 0 ? milliseconds : 1), nullptr);
}

bool TTimer::Enabled() const
{
    return m_toolkit->running;
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled && !m_toolkit->window)
        m_toolkit->window = CreateTimerWindow(this);
    if (enabled)
        SetTimer(m_toolkit->window, 1, static_cast<UINT>(m_interval > 0 ? m_interval : 1), nullptr);
    else if (m_toolkit->window)
        KillTimer(m_toolkit->window, 1);
    m_toolkit->running = enabled;
}

}
