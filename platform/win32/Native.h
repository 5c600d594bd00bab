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

// The system's cryptography (bcrypt.dll), loaded from the system's own folder when it is first
// needed: loading it costs the program's start-up a few milliseconds, and only the test and the
// journal's records need it. Null when the system has none.
struct SystemCryptography {
    LONG(WINAPI* openAlgorithmProvider)(void** algorithm, const wchar_t* name, const wchar_t* implementation, ULONG flags);
    LONG(WINAPI* closeAlgorithmProvider)(void* algorithm, ULONG flags);
    LONG(WINAPI* createHash)(void* algorithm, void** hash, unsigned char* object, ULONG objectSize,
        unsigned char* secret, ULONG secretSize, ULONG flags);
    LONG(WINAPI* hashData)(void* hash, unsigned char* input, ULONG size, ULONG flags);
    LONG(WINAPI* finishHash)(void* hash, unsigned char* output, ULONG size, ULONG flags);
    LONG(WINAPI* destroyHash)(void* hash);
    LONG(WINAPI* genRandom)(void* algorithm, unsigned char* buffer, ULONG size, ULONG flags);
};
const SystemCryptography* Cryptography();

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
