// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 back end's start and end of the window toolkit for the application.
#include "platform/Application.h"

#include "platform/Backend.h"
#include "platform/win32/Native.h"

#include <commctrl.h>

#include <memory>

namespace platform {

namespace {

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

// The common controls and the back end's window classes, registered once for the process, need
// no ending; the queue of the idle calls ends with the application.
struct TApplication::Toolkit {
};

void TApplication::ToolkitEnd::operator()(Toolkit* toolkit) const noexcept
{
    EndIdleQueue();
    delete toolkit;
}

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

void TApplication::Initialize()
{
    if (m_toolkit)
        return;
    INITCOMMONCONTROLSEX controls { sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES };
    InitCommonControlsEx(&controls);
    RegisterWindowClasses();
    auto toolkit = std::make_unique<Toolkit>();
    StartIdleQueue();
    m_toolkit.reset(toolkit.release());
    m_title = ApplicationTitleFromPath(ModuleFileName());
    InstallFontSubstitutes();
    m_windows->InstallInputGate();
}

}
