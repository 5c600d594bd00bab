// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/Accessibility.h"

namespace platform {

namespace {

// The event of a live region's change, from Windows 8 on; an older system has no listener for it
// and passes it over, so it is raised on every system.
#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

// Marks a label whose new text has not been told yet, while it is hidden.
const wchar_t* const kUntoldProperty = L"PascalLoops.Untold";

void Tell(HWND label)
{
    RemovePropW(label, kUntoldProperty);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, label, OBJID_CLIENT, CHILDID_SELF);
}

BOOL CALLBACK TellIfUntold(HWND window, LPARAM)
{
    if (GetPropW(window, kUntoldProperty) && IsWindowVisible(window))
        Tell(window);
    return TRUE;
}

}

void LabelTextChanged(HWND label, bool empty)
{
    if (empty) {
        // An empty label says nothing; a text it had and did not tell is gone.
        RemovePropW(label, kUntoldProperty);
        return;
    }
    if (IsWindowVisible(label))
        Tell(label);
    else
        SetPropW(label, kUntoldProperty, reinterpret_cast<HANDLE>(1));
}

void AnnounceShownTexts(HWND shown)
{
    if (shown && IsWindowVisible(shown))
        EnumChildWindows(shown, TellIfUntold, 0);
}

}
