// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Console.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

// The spawned opener inherits this process's environment through environ.
extern char** environ;

namespace platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void WriteText(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

bool OwnsConsole()
{
    // A POSIX program never owns its terminal here, so WaitForKeyInOwnConsole has nothing to wait
    // for.
    return false;
}

void WaitForKeyInOwnConsole()
{
}

std::string OpenWithDesktop(const std::string& path)
{
    // The opener gets no terminal input, and its words go to the tool's own error output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);
    const char* argv[] = { "xdg-open", path.c_str(), nullptr };
    pid_t pid = 0;
    // posix_spawnp looks the opener up on PATH and reports a failure in its return value, not in
    // errno; ENOENT means no xdg-open was found.
    const int error = ::posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == ENOENT)
        return "нет программы xdg-open (пакет xdg-utils)";
    if (error != 0)
        return "xdg-open не запущен: " + ErrorReason(error);
    // An empty text tells the caller the opener started; its own outcome is not awaited.
    return {};
}

}
