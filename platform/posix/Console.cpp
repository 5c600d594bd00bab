// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Console.h"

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
    return false;
}

void WaitForKeyInOwnConsole()
{
}

}
