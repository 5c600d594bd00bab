// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include "platform/Backend.h"
#include "platform/Font.h"
#include "platform/win32/Native.h"

#include <commctrl.h>

#include <memory>

namespace platform {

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

std::string ModuleFileName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

}

struct TApplication::Toolkit {
    HWND idleWindow = nullptr;
};

std::string ApplicationTitleFromPath(const std::string& path)
{
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    std::wstring title = Wide(name);
    if (title.empty())
        return {};
    // The first character may be a surrogate pair; it stays as it is, whatever its size.
    const std::size_t first = title[0] >= 0xD800 && title[0] <= 0xDBFF && title.size() > 1 ? 2 : 1;
    if (title.size() > first)
        CharLowerBuffW(title.data() + first, static_cast<DWORD>(title.size() - first));
    return Utf8(title);
}

TApplication::TApplication(int& argc, char** argv)
    : m_argc(argc)
    , m_argv(argv)
    , m_windows(std::make_unique<TWindowList>())
{
    Application = this;
    // Every failure of a handler or a paint comes here, to be shown in the error box.
    SetFailureSink(this);
}

TApplication::~TApplication()
{
    m_windows.reset();
    if (m_toolkit) {
        DestroyWindow(m_toolkit->idleWindow);
        g_idleWindow = nullptr;
        m_toolkit.reset();
    }
    if (CurrentFailureSink() == this)
        SetFailureSink(nullptr);
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (m_toolkit)
        return;
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES };
    InitCommonControlsEx(&controls);
    RegisterWindowClasses();
    WNDCLASSEXW idleClass {};
    idleClass.cbSize = sizeof idleClass;
    idleClass.lpfnWndProc = IdleProcedure;
    idleClass.hInstance = GetModuleHandleW(nullptr);
    idleClass.lpszClassName = kIdleClass;
    RegisterClassExW(&idleClass);
    auto toolkit = std::make_unique<Toolkit>();
    toolkit->idleWindow
        = CreateWindowExW(0, kIdleClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!toolkit->idleWindow)
        throw WindowFailure(kIdleClass);
    g_idleWindow = toolkit->idleWindow;
    m_toolkit = std::move(toolkit);
    m_title = ApplicationTitleFromPath(ModuleFileName());
    InstallFontSubstitutes();
    m_windows->InstallInputGate();
}

void TApplication::UseOffscreenPlatform()
{
    // Windows draws a window into a picture without showing it, at the 96 dots per inch that a
    // program without a word on its scaling is given: there is nothing to choose beforehand.
}

void RunMessageBox(MessageKind kind, const std::string& title, const std::string& text, TForm* owner)
{
    const UINT icon = kind == MessageKind::Error ? MB_ICONSTOP : MB_ICONWARNING;
    MessageBoxW(owner ? Handle(owner) : nullptr, Wide(text).c_str(), Wide(title).c_str(),
        MB_OK | icon | (owner ? 0 : MB_TASKMODAL));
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

bool RunWhenIdle(std::function<void()> call)
{
    if (!g_idleWindow)
        return false;
    auto queued = std::make_unique<std::function<void()>>(std::move(call));
    if (!PostMessageW(g_idleWindow, kRunQueuedCall, 0, reinterpret_cast<LPARAM>(queued.get())))
        return false;
    queued.release();
    return true;
}

void InstallFontSubstitutes()
{
    // Windows has the fonts that the windows name ("MS Sans Serif", "Times New Roman") itself.
}

void TWindowList::InstallInputGate()
{
    // Windows keeps input away from a disabled window itself: a form disabled behind a modal
    // window is a disabled window of the system (TForm::SetEnabled).
}

}
