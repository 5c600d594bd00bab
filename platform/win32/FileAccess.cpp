// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"

#include "platform/InOutError.h"
#include "platform/win32/Native.h"

#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

// The input-output code of a failed CreateFile: the system's own error codes are the codes the
// text-file input reports.
int OpenErrorCode(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
        return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return kSharingViolation;
    default:
        return static_cast<int>(error);
    }
}

}

int OpenForReading(const std::string& name, int& fdOut)
{
    if (name.find('\0') != std::string::npos)
        return kPathNotFound;
    // Other readers may share the file; a writer that has it open keeps us out, and while we read
    // no one may open it for writing. A folder cannot be opened so: it is refused as denied.
    HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenErrorCode(GetLastError());
    // A device ("CON", "NUL", a printer port) or a pipe is not a file to read questions from.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return kAccessDenied;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return kTooManyOpenFiles;
    }
    fdOut = fd;
    return 0;
}

long ReadOpenFile(int fd, char* into, std::size_t size)
{
    // The C library reads at most INT_MAX bytes at once; the buffer is read again for the rest.
    const unsigned count = size > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<unsigned>(size);
    return static_cast<long>(_read(fd, into, count));
}

int CloseOpenFile(int fd)
{
    return _close(fd) != 0 ? errno : 0;
}

}
