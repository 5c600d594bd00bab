// SPDX-License-Identifier: GPL-3.0-or-later
// A library preloaded into a test process (LD_PRELOAD) that makes every file-lock request made
// through fcntl fail, as it fails on a file system without locks: an NFS mount without its lock
// daemon, some CIFS and FUSE mounts. The error is named by LOCK_SHIM_ERROR: ENOLCK, EOPNOTSUPP or
// EINVAL. Every other fcntl request goes to the C library unchanged.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

int LockError()
{
    const char* name = std::getenv("LOCK_SHIM_ERROR");
    if (!name)
        return 0;
    if (std::strcmp(name, "ENOLCK") == 0)
        return ENOLCK;
    if (std::strcmp(name, "EOPNOTSUPP") == 0)
        return EOPNOTSUPP;
    if (std::strcmp(name, "EINVAL") == 0)
        return EINVAL;
    return 0;
}

bool IsLockRequest(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK
        || command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

using FcntlFunction = int (*)(int, int, ...);

int Call(const char* symbol, int fd, int command, void* argument)
{
    if (IsLockRequest(command)) {
        if (const int error = LockError()) {
            errno = error;
            return -1;
        }
    }
    auto real = reinterpret_cast<FcntlFunction>(dlsym(RTLD_NEXT, symbol));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, command, argument);
}

}

// Every fcntl request takes at most one argument, an integer or a pointer, passed in the same
// register; it is handed on as a pointer.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Call("fcntl", fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Call("fcntl64", fd, command, argument);
}
