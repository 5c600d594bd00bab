// SPDX-License-Identifier: GPL-3.0-or-later
// The drop box on a Windows file system, a local disk or a school's SMB share: see
// platform/DropBox.h for the rules it keeps. A record is created under its temporary name with
// CREATE_NEW, which never opens an existing file or a link in its place, written whole and
// flushed, and given its final name by MoveFileEx without MOVEFILE_REPLACE_EXISTING, which never
// replaces a file, written through to the disk.
#include "platform/DropBox.h"
#include "platform/DropBoxFiles.h"

#include "platform/win32/Native.h"

#include <bcrypt.h>

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

// The errno value that the drop box's messages know for a failure of the system's file calls.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_SEM_TIMEOUT:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
        return ETIMEDOUT;
    default:
        return EIO;
    }
}

int LastErrno()
{
    return ErrnoOf(GetLastError());
}

std::wstring InFolder(const std::string& folder, const std::string& name)
{
    return Wide(folder + "\\" + name);
}

// The folder's attributes, or errno for why there is none.
int CheckFolder(const std::string& folder)
{
    const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastErrno();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ENOTDIR;
    return 0;
}

bool WriteAll(HANDLE file, std::string_view content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const std::size_t left = content.size() - written;
        const DWORD part = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
        DWORD count = 0;
        if (!WriteFile(file, content.data() + written, part, &count, nullptr))
            return false;
        if (count == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        written += count;
    }
    return true;
}

}

bool RandomBytes(unsigned char* bytes, std::size_t count)
{
    if (BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
        errno = EIO;
        return false;
    }
    return true;
}

DropBoxResult Write(const std::string& folderName, std::string_view content, std::string_view computer,
    std::time_t moment, std::atomic<int>* phase)
{
    std::string final;
    std::string temporary;
    if (!NewRecordNames(moment, computer, final, temporary))
        return Failure(DropBoxStep::Random, errno);
    if (const int error = CheckFolder(folderName))
        return Failure(DropBoxStep::Folder, error);

    const std::wstring temporaryPath = InFolder(folderName, temporary);
    const std::wstring finalPath = InFolder(folderName, final);
    HANDLE file = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
        nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Failure(DropBoxStep::Create, LastErrno());

    auto failAndRemove = [&](DropBoxStep step, int error, const std::wstring& path) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        DeleteFileW(path.c_str());
        return Failure(step, error);
    };

    if (!WriteAll(file, content))
        return failAndRemove(DropBoxStep::Write, LastErrno(), temporaryPath);
    if (!FlushFileBuffers(file))
        return failAndRemove(DropBoxStep::Sync, LastErrno(), temporaryPath);
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;

    if (phase) {
        int expected = Running;
        if (!phase->compare_exchange_strong(expected, Naming))
            return failAndRemove(DropBoxStep::TimedOut, ETIMEDOUT, temporaryPath);
    }
    // The rename fails where the final name is taken: an existing file is never replaced.
    if (!MoveFileExW(temporaryPath.c_str(), finalPath.c_str(), MOVEFILE_WRITE_THROUGH))
        return failAndRemove(DropBoxStep::Name, LastErrno(), temporaryPath);

    DropBoxResult result;
    result.recorded = true;
    result.fileName = final;
    return result;
}

FolderCheck CheckDropBoxFolder(const std::string& folder, std::string_view computer)
{
    if (const int error = CheckFolder(folder))
        return FolderFailure(folder, error);
    // The rights are tried for real, by creating a file as a record is created and removing it,
    // so that access lists and a server's own rules are judged as the write will meet them.
    std::string final;
    std::string temporary;
    if (!NewRecordNames(std::time(nullptr), computer, final, temporary))
        return FolderFailure(folder, errno);
    const std::wstring probe = InFolder(folder, temporary);
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FolderFailure(folder, LastErrno());
    CloseHandle(file);
    if (!DeleteFileW(probe.c_str()))
        return FolderFailure(folder, LastErrno());
    return FolderCheck { true, 0, {} };
}

bool NameExists(const std::string& path)
{
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}
