// SPDX-License-Identifier: GPL-3.0-or-later
// A library preloaded into the journal writer's helper (LD_PRELOAD) that makes the writing of a
// record's temporary file fail as a full or failing disk makes it fail. DROPBOX_SHIM names the
// call and what it does:
//   write:ENOSPC, write:EIO      write() on the temporary file fails with that error;
//   fsync:ENOSPC, fsync:EIO      fsync() on it fails with that error;
//   write:pause                  write() writes half the record, then sleeps for a minute, so
//                                that the test can kill the process in the middle of a write;
//   fsync:hang                   fsync() sleeps for DROPBOX_SHIM_HANG seconds (a minute unless
//                                set), as on a server that stopped answering, then goes on;
//   renameat2:hang, syncfs:hang  the rename that gives a record its final name, or the sync of the
//                                file system after it, sleeps for DROPBOX_SHIM_HANG seconds first,
//                                as on a slow server at the end of a lesson, then goes on;
//   renameat2:EINVAL             the rename that keeps an existing file is not supported, so that
//                                the writer falls back to a hard link;
//   renameat2+linkat:EPERM       neither that rename nor hard links are supported.
// A temporary file is told by its name, read back from /proc/self/fd. Every other call goes to
// the C library unchanged.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string Setting()
{
    const char* value = std::getenv("DROPBOX_SHIM");
    return value ? value : "";
}

bool IsTemporary(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    const std::string name(target, static_cast<std::size_t>(length));
    const std::string suffix = ".txt.tmp";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void Hang()
{
    const char* seconds = std::getenv("DROPBOX_SHIM_HANG");
    ::sleep(seconds ? static_cast<unsigned>(std::atoi(seconds)) : 60);
}

int ErrorOf(const std::string& setting, const std::string& call)
{
    if (setting == call + ":ENOSPC")
        return ENOSPC;
    if (setting == call + ":EIO")
        return EIO;
    return 0;
}

template <typename Function>
Function Real(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

}

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    const std::string setting = Setting();
    if (setting.rfind("write:", 0) == 0 && IsTemporary(fd)) {
        if (const int error = ErrorOf(setting, "write")) {
            errno = error;
            return -1;
        }
        if (setting == "write:pause") {
            const ssize_t half = real(fd, buffer, count / 2);
            ::sleep(60);
            return half;
        }
    }
    return real(fd, buffer, count);
}

extern "C" int fsync(int fd)
{
    static auto real = Real<int (*)(int)>("fsync");
    const std::string setting = Setting();
    if (setting.rfind("fsync:", 0) == 0 && IsTemporary(fd)) {
        if (const int error = ErrorOf(setting, "fsync")) {
            errno = error;
            return -1;
        }
        if (setting == "fsync:hang")
            Hang();
    }
    return real(fd);
}

extern "C" int renameat2(int from, const char* oldName, int to, const char* newName, unsigned flags)
{
    static auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    const std::string setting = Setting();
    if (setting == "renameat2:hang")
        Hang();
    if (setting == "renameat2:EINVAL") {
        errno = EINVAL;
        return -1;
    }
    if (setting == "renameat2+linkat:EPERM") {
        errno = EINVAL;
        return -1;
    }
    return real(from, oldName, to, newName, flags);
}

extern "C" int linkat(int from, const char* oldName, int to, const char* newName, int flags)
{
    static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (Setting() == "renameat2+linkat:EPERM") {
        errno = EPERM;
        return -1;
    }
    return real(from, oldName, to, newName, flags);
}

extern "C" int syncfs(int fd)
{
    static auto real = Real<int (*)(int)>("syncfs");
    if (Setting() == "syncfs:hang")
        Hang();
    return real(fd);
}
