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

namespace {

// The moment a process was created, or false where it cannot be told.
bool CreationTime(HANDLE process, ULONGLONG& moment)
{
    FILETIME created {}, exited {}, kernel {}, user {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return false;
    moment = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return true;
}

bool ConsoleMadeForThisProgram()
{
    // The console lists every process attached to it. Started from a console, the program shares
    // it with the shell, which was there before it; started from Explorer, it is the console's
    // first process, and whatever joined later (a screen reader's helper, a program it started)
    // does not make it a shared one.
    DWORD processes[32] {};
    const DWORD count = GetConsoleProcessList(processes, 32);
    if (count == 0 || count > 32 || GetConsoleWindow() == nullptr)
        return false;
    ULONGLONG mine = 0;
    if (!CreationTime(GetCurrentProcess(), mine))
        return false;
    const DWORD self = GetCurrentProcessId();
    for (DWORD i = 0; i < count; ++i) {
        if (processes[i] == self)
            continue;
        HANDLE other = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processes[i]);
        ULONGLONG theirs = 0;
        const bool known = other != nullptr && CreationTime(other, theirs);
        if (other != nullptr)
            CloseHandle(other);
        if (!known || theirs <= mine)
            return false;
    }
    // The key is read from the console: a program whose input was given to it otherwise was
    // started by another program, which waits for it and for no key.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}

bool OwnsConsole()
{
    // How the program was started is told once, at its first asking: a process that joins the
    // console later (a screen reader's helper) does not make it a shared one.
    static const bool owns = ConsoleMadeForThisProgram();
    return owns;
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

std::string OpenWithDesktop(const std::string& path)
{
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        return "Windows не открыл его (код " + std::to_string(static_cast<long long>(result)) + ")";
    return {};
}

}
