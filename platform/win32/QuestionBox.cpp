// SPDX-License-Identifier: GPL-3.0-or-later
// The question box on Windows: the system's message box with OK and Cancel, whose buttons are
// given the caller's names as the box is activated, before it is first drawn. Cancel is the
// default button and the one Escape and the close button choose.
#include "platform/QuestionBox.h"

#include "platform/Form.h"
#include "platform/win32/Delivery.h"

namespace platform {

namespace {

struct ButtonNames {
    std::wstring action;
    std::wstring keep;
    HHOOK hook = nullptr;
};

// The names of the box being opened on this thread; a message box is modal, so there is one.
thread_local ButtonNames* g_names = nullptr;

LRESULT CALLBACK NameButtons(int code, WPARAM wParam, LPARAM lParam)
{
    ButtonNames* names = g_names;
    if (names && code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        SetDlgItemTextW(box, IDOK, names->action.c_str());
        SetDlgItemTextW(box, IDCANCEL, names->keep.c_str());
        const HHOOK hook = names->hook;
        names->hook = nullptr;
        g_names = nullptr;
        UnhookWindowsHookEx(hook);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}

bool RunQuestionBox(const std::string& title, const std::string& text, const std::string& action,
    const std::string& keep, TForm* owner)
{
    ButtonNames names { Wide(action), Wide(keep), nullptr };
    g_names = &names;
    names.hook = SetWindowsHookExW(WH_CBT, NameButtons, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner ? Handle(owner) : nullptr, Wide(text).c_str(), Wide(title).c_str(),
        MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2 | (owner ? 0 : MB_TASKMODAL));
    if (names.hook)
        UnhookWindowsHookEx(names.hook);
    g_names = nullptr;
    return answer == IDOK;
}

}
