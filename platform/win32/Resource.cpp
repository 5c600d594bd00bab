// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Definition.h"

#include "platform/win32/Native.h"

namespace platform {

// The resources are compiled into the program as RCDATA resources named as their files; the
// definitions name them under ":/", as the program's resource paths are written.
std::string ReadResource(const std::string& path, const std::string& file, int line)
{
    const std::string name = path.rfind(":/", 0) == 0 ? path.substr(2) : path;
    HRSRC resource = name.empty() ? nullptr : FindResourceW(nullptr, Wide(name).c_str(), MAKEINTRESOURCEW(10));
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        throw EDefinitionError(file, line, "the resource " + path + " does not exist");
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}

}
