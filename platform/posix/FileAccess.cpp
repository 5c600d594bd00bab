// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"

#include "platform/InOutError.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder part of a name: "." for a bare name, "/" for a name right under the root.
std::string FolderOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return name.substr(0, slash);
}

// Turns the errno of a failed open() into the code reported to the caller.
int OpenErrorCode(const std::string& name, int error)
{
    switch (error) {
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case ENOTDIR:
        return kPathNotFound;
    case ENOENT:
        // The system says the same for a missing file and a missing folder; tell them apart
        // by looking at the folder.
        return IsFolder(FolderOf(name)) ? kFileNotFound : kPathNotFound;
    default:
        break;
    }
    // open() refuses some names that are not regular files with an error of their own (a
    // socket, a device without a driver); those are refused as denied, like the other kinds.
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return kAccessDenied;
    return error;
}

// Closes a descriptor that failed one of the checks after the open and returns the code.
int Refuse(int fd, int code)
{
    ::close(fd);
    return code;
}

}

int OpenForReading(const std::string& name, int& fdOut)
{
    if (name.find('\0') != std::string::npos)
        return kPathNotFound;

    // O_NONBLOCK keeps the open of a FIFO without a writer (or of a device) from hanging; such
    // names are refused right after. O_NOCTTY keeps a terminal from becoming ours.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return OpenErrorCode(name, errno);

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Refuse(fd, errno);
    if (!S_ISREG(info.st_mode))
        return Refuse(fd, kAccessDenied);

    // A shared lock over the whole file: other readers may share it, a writer holding a write
    // lock keeps us out, and our lock keeps a writer from taking one while we read.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES)
            return Refuse(fd, kSharingViolation);
        // A file system without locks (an NFS mount without its lock daemon, some CIFS and FUSE
        // mounts, where a school keeps its shared folders) refuses the request itself. There the
        // sharing rule cannot be kept, and the file is read without a lock.
        if (error != ENOLCK && error != EOPNOTSUPP && error != EINVAL)
            return Refuse(fd, error);
    }

    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Refuse(fd, errno);

    fdOut = fd;
    return 0;
}

long ReadOpenFile(int fd, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, into, size);
        if (count < 0 && errno == EINTR)
            continue;
        return static_cast<long>(count);
    }
}

int CloseOpenFile(int fd)
{
    // On Linux the descriptor is gone even when close() is interrupted, so EINTR is no failure.
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

}
