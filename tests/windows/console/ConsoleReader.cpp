// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the console window of a program started as Explorer starts it, and presses a key in it:
//
//   console_reader PROGRAM.exe
//
// It waits (up to a minute) for a process of that name, joins its console, waits until the
// console's screen shows the teacher's tools' «Нажмите любую клавишу», prints the screen's text in
// UTF-8 and then presses a key there, as the user does who has read it. Exit code 0 when the words
// were seen, 1 when not (the screen's text printed all the same), 2 for a wrong command line.
// It joins the console through a copy of itself started once the program runs: a program tells
// its own console from a shared one by whether any process attached to it is older than itself.

#define NOMINMAX
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide)
{
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

DWORD ProcessNamed(const std::wstring& name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry))
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

// The console screen's text, its lines' trailing blanks taken off and the lines that the console
// wrapped at its width joined again.
std::wstring ScreenText(HANDLE output)
{
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (!GetConsoleScreenBufferInfo(output, &info))
        return {};
    std::wstring text;
    std::vector<wchar_t> line(static_cast<std::size_t>(info.dwSize.X));
    for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, line.data(), static_cast<DWORD>(line.size()), COORD { 0, y }, &read);
        std::wstring row(line.data(), read);
        const bool wrapped = row.size() == line.size() && row.back() != L' ';
        row.erase(row.find_last_not_of(L' ') + 1);
        text += wrapped ? row : row + L"\n";
    }
    return text;
}

}

int ReadConsoleOf(DWORD process);

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--attach")
        return ReadConsoleOf(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    if (argc != 2)
        return 2;
    DWORD process = 0;
    for (int i = 0; i < 600 && process == 0; ++i) {
        process = ProcessNamed(argv[1]);
        if (process == 0)
            Sleep(10);
    }
    if (process == 0) {
        std::fprintf(stderr, "console_reader: the program did not start\n");
        return 1;
    }
    // The copy that joins the console, younger than the program, with this one's output.
    wchar_t self[MAX_PATH] {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --attach " + std::to_wstring(process);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        std::fprintf(stderr, "console_reader: cannot start its copy (%lu)\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return static_cast<int>(status);
}

int ReadConsoleOf(DWORD process)
{
    const std::wstring words = L"Нажмите любую клавишу";
    FreeConsole();
    bool attached = false;
    for (int i = 0; i < 600 && !attached; ++i) {
        attached = AttachConsole(process) != 0;
        if (!attached)
            Sleep(100);
    }
    if (!attached) {
        std::fprintf(stderr, "console_reader: cannot join the program's console (%lu)\n", GetLastError());
        return 1;
    }
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    std::wstring text;
    bool seen = false;
    for (int i = 0; i < 600 && !seen; ++i) {
        text = ScreenText(output);
        seen = text.find(words) != std::wstring::npos;
        if (!seen)
            Sleep(100);
    }
    const std::string shown = Utf8(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);
    if (!seen)
        return 1;
    INPUT_RECORD keys[2] {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
    return 0;
}
