// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Console.h"

#include "platform/win32/Native.h"

#include <algorithm>
#include <io.h>
#include <shellapi.h>

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    // argv holds the arguments in the ANSI code page, which loses every character outside it:
    // the system's UTF-16 command line keeps a teacher's Cyrillic file names whole.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

void WriteText(std::FILE* stream, std::string_view text)
{
    const intptr_t osHandle = _get_osfhandle(_fileno(stream));
    HANDLE handle = reinterpret_cast<HANDLE>(osHandle);
    DWORD mode = 0;
    if (osHandle == -1 || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    // A console is written in UTF-16, whatever its code page; what the stream holds goes first.
    std::fflush(stream);
    const std::wstring wide = Wide(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

bool OwnsConsole()
{
    // The console lists every process attached to it: only this one, when the system made the
    // console for it; the shell and this one, when it was started from a console. A console
    // made for a program run from a terminal of another system (Wine's, on a Unix terminal) lists
    // the program alone too, but has no window of its own that would close.
    DWORD processes[2] {};
    if (GetConsoleProcessList(processes, 2) != 1 || GetConsoleWindow() == nullptr)
        return false;
    // The key is read from the console: a program whose input was given to it otherwise was
    // started by another program, which waits for it and for no key.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void WaitForKeyInOwnConsole()
{
    if (!OwnsConsole())
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    // The console itself, even where the standard streams were sent elsewhere.
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    if (output != INVALID_HANDLE_VALUE) {
        const std::wstring prompt = Wide("\nНажмите любую клавишу…");
        DWORD written = 0;
        WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
    }
    if (input != INVALID_HANDLE_VALUE) {
        // Keys pressed while the program ran do not count: the user has not read the end yet.
        FlushConsoleInputBuffer(input);
        SetConsoleMode(input, 0);
        for (;;) {
            INPUT_RECORD record {};
            DWORD count = 0;
            if (!ReadConsoleInputW(input, &record, 1, &count) || count == 0)
                break;
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
                continue;
            const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
            if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL)
                continue;
            break;
        }
        CloseHandle(input);
    }
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
}

}
