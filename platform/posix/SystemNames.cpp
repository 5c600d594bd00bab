// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemNames.h"

#include <climits>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform {

std::string LoginName()
{
    // The effective user, so a program running with another user's rights reports that user.
    const uid_t user = ::geteuid();
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    // Without an account entry, the number itself is returned, such as "1000" for user id 1000.
    return std::to_string(user);
}

std::string ComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The buffer is zeroed and gethostname is offered one byte less than its size, so the name
    // stays terminated even when it is truncated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

}
