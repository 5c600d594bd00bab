// SPDX-License-Identifier: GPL-3.0-or-later
// The drop box on a POSIX file system: see platform/DropBox.h for the rules it keeps.
#include "platform/DropBox.h"
#include "platform/DropBoxFiles.h"
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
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

// The errors by which a file system says it has no such kind of rename or link at all.
bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM
        || error == EXDEV;
}

// Gives the temporary file its final name without ever replacing an existing file.
int GiveFinalName(int folder, const std::string& temporary, const std::string& final)
{
    if (::renameat2(folder, temporary.c_str(), folder, final.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!Unsupported(errno))
        return errno;
    if (::linkat(folder, temporary.c_str(), folder, final.c_str(), 0) == 0) {
        // The record is in place under its final name; a temporary name left beside it would only
        // be reported to the teacher as a broken write.
        ::unlinkat(folder, temporary.c_str(), 0);
        return 0;
    }
    if (!Unsupported(errno))
        return errno;
    // No rename that keeps an existing file and no hard links: a plain rename, once the final
    // name is seen to be free. Its random part makes a file of that name appear meanwhile
    // impossible in practice.
    struct stat status;
    if (::fstatat(folder, final.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    if (::renameat(folder, temporary.c_str(), folder, final.c_str()) != 0)
        return errno;
    return 0;
}

// Syncs the folder that holds the new name, or, where the folder cannot be opened for reading,
// the whole file system through the record's own descriptor. A file system that cannot sync a
// folder at all (EINVAL) keeps its names by its own rules.
int SyncFolder(int folder, int file)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int status = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        return status == 0 || error == EINVAL ? 0 : error;
    }
    if (errno != EACCES && errno != EPERM)
        return errno;
    if (::syncfs(file) != 0)
        return errno;
    return 0;
}

}

DropBoxResult Write(const std::string& folderName, std::string_view content, std::string_view computer,
    std::time_t moment, std::atomic<int>* phase)
{
    std::string final;
    std::string temporary;
    if (!NewRecordNames(moment, computer, final, temporary))
        return Failure(DropBoxStep::Random, errno);

    // The folder is held by a path descriptor, which needs no right to read it, so that every
    // name below is made in the folder that was opened even if the folder is moved meanwhile.
    const int folder = ::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Failure(DropBoxStep::Folder, errno);

    const int file = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        const int error = errno;
        ::close(folder);
        return Failure(DropBoxStep::Create, error);
    }
    // The teacher, who owns the folder but not the file, must be able to read it whatever the
    // student's umask; on a file system without modes this may fail and changes nothing.
    ::fchmod(file, 0644);

    auto failAndRemove = [&](DropBoxStep step, int error, const std::string& name) {
        ::unlinkat(folder, name.c_str(), 0);
        ::close(file);
        ::close(folder);
        return Failure(step, error);
    };

    if (const int error = WriteWhole(file, content))
        return failAndRemove(DropBoxStep::Write, error, temporary);
    if (::fsync(file) != 0)
        return failAndRemove(DropBoxStep::Sync, errno, temporary);

    if (phase) {
        int expected = Running;
        if (!phase->compare_exchange_strong(expected, Naming))
            return failAndRemove(DropBoxStep::TimedOut, ETIMEDOUT, temporary);
    }
    if (const int error = GiveFinalName(folder, temporary, final))
        return failAndRemove(DropBoxStep::Name, error, temporary);
    if (const int error = SyncFolder(folder, file))
        return failAndRemove(DropBoxStep::FolderSync, error, final);

    ::close(file);
    ::close(folder);
    DropBoxResult result;
    result.recorded = true;
    result.fileName = final;
    return result;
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
    const std::string probe = folder + "/" + temporary;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return FolderFailure(folder, errno);
    ::close(fd);
    if (::unlink(probe.c_str()) != 0)
        return FolderFailure(folder, errno);
    return FolderCheck { true, 0, {} };
}

bool NameExists(const std::string& path)
{
    struct stat entry;
    return ::lstat(path.c_str(), &entry) == 0;
}

}
