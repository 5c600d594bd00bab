// SPDX-License-Identifier: GPL-3.0-or-later
// Text across the Windows API: UTF-16 there, UTF-8 in the program.
#include "platform/win32/Native.h"

namespace platform {

std::wstring Wide(std::string_view utf8)
{
    // The conversion call fails on zero-length input, so empty text returns at once.
    if (utf8.empty())
        return {};
    // The first call only measures; the second fills a string of exactly that length.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length
        = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

Exception WindowFailure(const wchar_t* className)
{
    // Read first, before the message building can make calls that change it; a code of 0 is left
    // out of the message.
    const DWORD error = GetLastError();
    return Exception("не удалось создать окно «" + Utf8(className) + "»"
        + (error != 0 ? " (ошибка системы " + std::to_string(error) + ")" : std::string())
        + ": возможно, программе негде показать окна — нет экрана или рабочего стола");
}

std::string WindowText(HWND window)
{
    // One extra unit for the terminating null the call writes; the string is then cut to the count
    // actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void SetWindowText(HWND window, std::string_view text)
{
    SetWindowTextW(window, Wide(text).c_str());
}

}
