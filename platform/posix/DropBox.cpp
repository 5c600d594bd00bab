// SPDX-License-Identifier: GPL-3.0-or-later
// The drop box on a POSIX file system: see platform/DropBox.h for the rules it keeps.
#include "platform/DropBox.h"
#include "platform/DropBoxFiles.h"
#include "platform/posix/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

bool RandomBytes(unsigned char* bytes, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

namespace {

// A network file system's client may still hold a file for a moment after close() has returned
// (a FUSE file system is told of the close afterwards), and until it lets go a server such as
// Samba refuses to rename or remove the file: EBUSY. Such a call is tried again for a short,
// bounded while; it runs on the write's own thread, never on a window's.
constexpr auto kBusyLimit = std::chrono::milliseconds(3000);

template <typename Call>
int Retrying(Call call)
{
    const auto until = std::chrono::steady_clock::now() + kBusyLimit;
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        if (call() == 0)
            return 0;
        const int error = errno;
        if (error != EBUSY || std::chrono::steady_clock::now() >= until)
            return error;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

int RemoveAt(int folder, const std::string& name)
{
    return Retrying([&] { return ::unlinkat(folder, name.c_str(), 0); });
}

// The errors by which a file system says it has no such kind of rename or link at all.
bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM
        || error == EXDEV;
}

// Gives the temporary file its final name without ever replacing an existing file. The file is
// closed by then: an SMB share renames no file that is open.
int GiveFinalName(int folder, const std::string& temporary, const std::string& final)
{
    int error = Retrying(
        [&] { return ::renameat2(folder, temporary.c_str(), folder, final.c_str(), RENAME_NOREPLACE); });
    if (error == 0 || !Unsupported(error))
        return error;
    error = Retrying([&] { return ::linkat(folder, temporary.c_str(), folder, final.c_str(), 0); });
    if (error == 0) {
        // The record is in place under its final name; a temporary name left beside it would only
        // be reported to the teacher as a broken write.
        RemoveAt(folder, temporary);
        return 0;
    }
    if (!Unsupported(error))
        return error;
    // No rename that keeps an existing file and no hard links: a plain rename, once the final
    // name is seen to be free. Its random part makes a file of that name appear meanwhile
    // impossible in practice.
    struct stat status;
    if (::fstatat(folder, final.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return Retrying([&] { return ::renameat(folder, temporary.c_str(), folder, final.c_str()); });
}

// Syncs the folder that holds the new name, or, where the folder cannot be opened for reading
// (as in a 1733 drop box), the whole file system through the record itself, opened again for
// reading by its final name. A file system that cannot sync a folder at all (EINVAL) keeps its
// names by its own rules.
int SyncFolder(int folder, const std::string& final)
{
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int status = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        return status == 0 || error == EINVAL ? 0 : error;
    }
    if (errno != EACCES && errno != EPERM)
        return errno;
    fd = ::openat(folder, final.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int status = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    return status == 0 ? 0 : error;
}

}

DropBoxResult Write(const std::string& folderName, std::string_view content, const std::string& final,
    const std::string& temporary, std::atomic<int>* phase)
{
    // The folder is held by a path descriptor, which needs no right to read it, so that every
    // name below is made in the folder that was opened even if the folder is moved meanwhile.
    const int folder = ::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Failure(DropBoxStep::Folder, errno);

    int file = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        const int error = errno;
        ::close(folder);
        return Failure(DropBoxStep::Create, error);
    }
    // The teacher, who owns the folder but not the file, must be able to read it whatever the
    // student's umask; on a file system without modes this may fail and changes nothing.
    ::fchmod(file, 0644);

    // A file is closed before it is removed: an SMB share removes no file that is open.
    auto failAndRemove = [&](DropBoxStep step, int error, const std::string& name) {
        if (file >= 0)
            ::close(file);
        RemoveAt(folder, name);
        ::close(folder);
        return Failure(step, error);
    };

    if (const int error = WriteWhole(file, content))
        return failAndRemove(DropBoxStep::Write, error, temporary);
    if (::fsync(file) != 0)
        return failAndRemove(DropBoxStep::Sync, errno, temporary);
    // A network file system may say only on the close that the data did not reach the server.
    const int closed = ::close(file);
    file = -1;
    if (closed != 0 && errno != EINTR)
        return failAndRemove(DropBoxStep::Write, errno, temporary);

    if (phase) {
        int expected = Running;
        if (!phase->compare_exchange_strong(expected, Naming))
            return failAndRemove(DropBoxStep::TimedOut, ETIMEDOUT, temporary);
    }
    if (const int error = GiveFinalName(folder, temporary, final))
        return failAndRemove(DropBoxStep::Name, error, temporary);
    if (const int error = SyncFolder(folder, final))
        return failAndRemove(DropBoxStep::FolderSync, error, final);

    ::close(folder);
    DropBoxResult result;
    result.recorded = true;
    result.fileName = final;
    return result;
}

namespace {

// Whether the folder is on a network share: where a drop box that refuses every new file may
// need a setting of the share rather than other rights.
bool OnNetworkShare(const std::string& folder)
{
    struct statfs fileSystem;
    if (::statfs(folder.c_str(), &fileSystem) != 0)
        return false;
    constexpr unsigned long kFuse = 0x65735546;
    constexpr unsigned long kSmb = 0x517B;
    constexpr unsigned long kCifs = 0xFF534D42;
    constexpr unsigned long kSmb2 = 0xFE534D42;
    const auto type = static_cast<unsigned long>(fileSystem.f_type);
    return type == kFuse || type == kSmb || type == kCifs || type == kSmb2;
}

// A folder that can be entered but not listed, as a drop box (1733) is for a student.
bool UnlistedFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES;
}

}

FolderCheck CheckDropBoxFolder(const std::string& folder, std::string_view computer)
{
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0)
        return FolderFailure(folder, errno);
    if (!S_ISDIR(status.st_mode))
        return FolderFailure(folder, ENOTDIR);
    struct statvfs fileSystem;
    if (::statvfs(folder.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY))
        return FolderFailure(folder, EROFS);

    // The rights are tried for real, by creating a file as a record is created and removing it,
    // so that access lists and a server's own rules are judged as the write will meet them.
    std::string final;
    std::string temporary;
    if (!NewRecordNames(std::time(nullptr), computer, final, temporary))
        return FolderFailure(folder, errno);
    const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return FolderFailure(folder, errno);
    const int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        ::close(dir);
        // A Samba share lists a folder to find a new name whatever its case; in a drop box the
        // students may not list, so every new file is refused unless the share is told that names
        // keep their case.
        if ((error == EACCES || error == EPERM) && OnNetworkShare(folder) && UnlistedFolder(folder))
            return DropBoxShareFailure(folder, error);
        return FolderFailure(folder, error);
    }
    ::close(fd);
    const int error = RemoveAt(dir, temporary);
    ::close(dir);
    if (error != 0)
        return FolderFailure(folder, error);
    return FolderCheck { true, 0, {} };
}

std::string KeptRecordsFolder()
{
    // The data home of this account as the XDG rules name it: an absolute $XDG_DATA_HOME, else
    // ~/.local/share.
    std::string home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        home = data;
    else if (const char* user = std::getenv("HOME"); user && user[0] == '/')
        home = std::string(user) + "/.local/share";
    else
        return {};
    return home + "/pascal-loops/kept-records";
}

int MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

int RemoveFile(const std::string& folder, const std::string& name)
{
    const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    const int error = RemoveAt(dir, name);
    ::close(dir);
    return error;
}

bool NameExists(const std::string& path)
{
    struct stat entry;
    return ::lstat(path.c_str(), &entry) == 0;
}

}
