// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the Win32 back end: what its sources share beside the windows behind the controls
// (platform/win32/Delivery.h, which includes this).

#include "platform/Control.h"
#include "platform/Exception.h"
#include "platform/Font.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// Text crosses into the Windows API as UTF-16 and comes back as UTF-8.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The failure of a window that the system would not make, with the system's error code, in
// Russian for the error box and the checker's report.
Exception WindowFailure(const wchar_t* className);

// The text of a window, its caption or its contents, in UTF-8.
std::string WindowText(HWND window);
void SetWindowText(HWND window, std::string_view text);

// The hidden window that holds the controls that have no parent yet.
HWND ParkingWindow();

// The window classes of the back end, registered once.
extern const wchar_t* const kFormClass;
extern const wchar_t* const kPanelClass;
extern const wchar_t* const kImageClass;
void RegisterWindowClasses();

// The system font for a definition font, made once and kept for the program's life.
HFONT FontHandle(const TFont& font);

// The identifier of the next child window: each has its own, none of them IDOK or IDCANCEL,
// which the dialog manager sends for Enter and Escape.
int NextControlId();

// Runs one message through the dialog manager of its window (Tab, the arrows in a group,
// Enter, Escape, Alt with a mnemonic) and Ctrl+Tab between pages, or dispatches it.
void ProcessMessage(MSG& message);

// Starts and ends the queue of the calls that wait for the event loop to be idle, with the
// window toolkit (platform/win32/EventLoop.cpp).
void StartIdleQueue();
void EndIdleQueue();

}
