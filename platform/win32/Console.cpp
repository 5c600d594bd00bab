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

}
