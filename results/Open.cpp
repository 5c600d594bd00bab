// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Open.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

// The environment passed to posix_spawnp, so that xdg-open runs with the same variables as this
// tool.
extern char** environ;
#endif

namespace results {

#ifdef _WIN32

std::string OpenWithDesktop(const std::string& path)
{
    // With -1 as the length the count includes the terminating null, so the buffer below holds it
    // and wide.c_str() ends there; a count of zero or less returns the message without trying to
    // open anything.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return "имя файла не в UTF-8";
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    // ShellExecuteW returns an HINSTANCE that means something only as an integer: a value of 32 or
    // less is an error code, and that number is put into the message.
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        return "Windows не открыл его (код " + std::to_string(static_cast<long long>(result)) + ")";
    return {};
}

#else

std::string OpenWithDesktop(const std::string& path)
{
    // The opener gets no terminal input, and its words go to the tool's own error output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    const char* argv[] = { "xdg-open", path.c_str(), nullptr };
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp reports its failure as the return value, not through errno; ENOENT means no
    // xdg-open was found on the PATH.
    if (error == ENOENT)
        return "нет программы xdg-open (пакет xdg-utils)";
    if (error != 0)
        return std::string("xdg-open не запущен: ") + std::strerror(error);
    return {};
}

#endif

}
