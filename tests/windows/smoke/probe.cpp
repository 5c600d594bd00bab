// SPDX-License-Identifier: GPL-3.0-or-later
// A console program that the test of tools/windows/wine-run drives:
//   wine-run-probe exit N     ends with exit code N
//   wine-run-probe sleep MS   waits MS milliseconds, then prints "slept MS"
//   wine-run-probe args A...  prints each argument on a line of its own, in UTF-8
//   wine-run-probe window TITLE MS   shows a window titled TITLE for MS milliseconds, then
//                                    ends with exit code 5
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void printUtf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc >= 3 && std::wcscmp(argv[1], L"exit") == 0)
        return static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    if (argc >= 3 && std::wcscmp(argv[1], L"sleep") == 0) {
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        std::printf("slept %ls\n", argv[2]);
        return 0;
    }
    if (argc >= 2 && std::wcscmp(argv[1], L"args") == 0) {
        for (int i = 2; i < argc; ++i)
            printUtf8(argv[i]);
        return 0;
    }
    if (argc >= 4 && std::wcscmp(argv[1], L"window") == 0) {
        HWND window = CreateWindowExW(0, L"STATIC", argv[2], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!window)
            return 1;
        SetTimer(nullptr, 1, static_cast<UINT>(std::wcstoul(argv[3], nullptr, 10)), nullptr);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
            DispatchMessageW(&message);
        DestroyWindow(window);
        return 5;
    }
    std::fprintf(stderr, "usage: wine-run-probe exit N | sleep MS | args A... | window TITLE MS\n");
    return 2;
}
