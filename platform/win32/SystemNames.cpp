// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemNames.h"

#include "platform/win32/Native.h"

#include <lmcons.h>

namespace platform {

std::string LoginName()
{
    wchar_t name[UNLEN + 1] {};
    DWORD size = UNLEN + 1;
    // On success size counts the terminating null, hence size - 1; a failure gives an empty name.
    if (GetUserNameW(name, &size) && size > 0)
        return Utf8(std::wstring_view(name, size - 1));
    return {};
}

std::string ComputerName()
{
    wchar_t name[256] {};
    DWORD size = 256;
    // Here size excludes the null; the DNS host name is tried first, then the NetBIOS name with
    // size reset.
    if (GetComputerNameExW(ComputerNameDnsHostname, name, &size))
        return Utf8(std::wstring_view(name, size));
    size = 256;
    if (GetComputerNameW(name, &size))
        return Utf8(std::wstring_view(name, size));
    return {};
}

}
