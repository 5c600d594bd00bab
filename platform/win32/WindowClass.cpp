// SPDX-License-Identifier: GPL-3.0-or-later
// The window classes of the Win32 back end, the hidden window that holds the controls before they
// are placed, and the identifiers of the child windows.
#include "platform/win32/Delivery.h"

namespace platform {

const wchar_t* const kFormClass = L"PascalLoops.Form";
const wchar_t* const kPanelClass = L"PascalLoops.Panel";
const wchar_t* const kImageClass = L"PascalLoops.Image";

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

int NextControlId()
{
    static int next = 1000;
    return next++;
}

}
