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
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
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

// A file that another program holds (a virus scanner, an indexer, a share's client that has not
// let go yet) cannot be renamed or removed for a moment: ERROR_SHARING_VIOLATION. Such a call is
// tried again for a short, bounded while; it runs on the write's own thread, never on a window's.
template <typename Call>
bool Retrying(Call call)
{
    const ULONGLONG until = GetTickCount64() + 3000;
    DWORD pause = 5;
    for (;;) {
        if (call())
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || GetTickCount64() >= until) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
        pause = pause < 200 ? pause * 2 : 200;
    }
}

bool RemovePath(const std::wstring& path)
{
    return Retrying([&] { return DeleteFileW(path.c_str()) != 0; });
}

// Creates a new file for writing; an existing file or a link in its place is never opened. The
// file may be deleted or renamed by others while it is open (FILE_SHARE_DELETE), so that a share
// that a client still holds open never refuses the rename.
HANDLE CreateNewFile(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
        nullptr);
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
    const SystemCryptography* system = Cryptography();
    if (!system || system->genRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
        errno = EIO;
        return false;
    }
    return true;
}

DropBoxResult Write(const std::string& folderName, std::string_view content, const std::string& final,
    const std::string& temporary, std::atomic<int>* phase)
{
    if (const int error = CheckFolder(folderName))
        return Failure(DropBoxStep::Folder, error);

    const std::wstring temporaryPath = InFolder(folderName, temporary);
    const std::wstring finalPath = InFolder(folderName, final);
    HANDLE file = CreateNewFile(temporaryPath);
    if (file == INVALID_HANDLE_VALUE)
        return Failure(DropBoxStep::Create, LastErrno());

    auto failAndRemove = [&](DropBoxStep step, int error, const std::wstring& path) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        RemovePath(path);
        return Failure(step, error);
    };

    if (!WriteAll(file, content))
        return failAndRemove(DropBoxStep::Write, LastErrno(), temporaryPath);
    if (!FlushFileBuffers(file))
        return failAndRemove(DropBoxStep::Sync, LastErrno(), temporaryPath);
    // Closed before it is renamed: a share renames no file that is open without the right to.
    const bool closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    if (!closed)
        return failAndRemove(DropBoxStep::Write, LastErrno(), temporaryPath);

    if (phase) {
        int expected = Running;
        if (!phase->compare_exchange_strong(expected, Naming))
            return failAndRemove(DropBoxStep::TimedOut, ETIMEDOUT, temporaryPath);
    }
    // The rename fails where the final name is taken: an existing file is never replaced.
    if (!Retrying([&] { return MoveFileExW(temporaryPath.c_str(), finalPath.c_str(), MOVEFILE_WRITE_THROUGH) != 0; }))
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
    HANDLE file = CreateNewFile(probe);
    if (file == INVALID_HANDLE_VALUE)
        return FolderFailure(folder, LastErrno());
    CloseHandle(file);
    if (!RemovePath(probe))
        return FolderFailure(folder, LastErrno());
    return FolderCheck { true, 0, {} };
}

std::string KeptRecordsFolder()
{
    wchar_t data[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", data, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    return Utf8(std::wstring_view(data, length)) + "\\pascal-loops\\kept-records";
}

int MakeFolders(const std::string& path)
{
    // Each folder of the path from the top; a drive ("C:") or a server's share ("\\server\share")
    // is there or not, and only the folders below it are made.
    for (std::size_t separator = path.find_first_of("\\/", 0);; separator = path.find_first_of("\\/", separator + 1)) {
        const std::string part = path.substr(0, separator);
        if (!part.empty() && part.back() != ':' && part.find_first_not_of("\\/") != std::string::npos) {
            if (!CreateDirectoryW(Wide(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS
                && GetLastError() != ERROR_ACCESS_DENIED && separator == std::string::npos)
                return LastErrno();
        }
        if (separator == std::string::npos)
            break;
    }
    return CheckFolder(path);
}

int RemoveFile(const std::string& folder, const std::string& name)
{
    return RemovePath(InFolder(folder, name)) ? 0 : LastErrno();
}

bool NameExists(const std::string& path)
{
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}
