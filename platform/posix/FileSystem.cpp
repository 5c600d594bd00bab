// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* const kFolderSeparators = "/";
const int kQuotaExceeded = EDQUOT;

namespace {

// Owns one descriptor and closes it when the scope ends, so each early return of WriteFileSafely
// closes what it had opened. A value of -1 means it holds none.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

}

// Follows links, as stat does: a link to a folder counts as a Folder, and a link whose target is
// gone is Missing, like any name stat cannot reach.
NameKind KindOf(const std::string& name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return NameKind::Missing;
    return S_ISDIR(info.st_mode) ? NameKind::Folder : S_ISREG(info.st_mode) ? NameKind::RegularFile : NameKind::Other;
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // An empty folder name means the current directory. The names come in the directory's own
    // order and include "." and "..". A folder that cannot be opened yields an empty list.
    if (DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = ::readdir(directory))
            names.emplace_back(entry->d_name);
        ::closedir(directory);
    }
    return names;
}

bool ReadWholeFile(const std::string& name, std::string& bytes)
{
    // Binary mode keeps every byte as it is. Only a failed open or a read error gives false;
    // reaching the end of the file is the normal stop.
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

namespace {

// Writes all bytes to a file just opened and closes it, whatever happens: 0, or the errno value of
// the first step that failed, the close's included (a network file system reports a failed write
// there).
int WriteAndClose(int fd, std::string_view bytes)
{
    // The first error wins: after a failed write, the close only releases the descriptor, and its
    // own result is dropped.
    if (const int error = WriteWhole(fd, bytes)) {
        ::close(fd);
        return error;
    }
    return ::close(fd) != 0 ? errno : 0;
}

}

ReadableFolder::~ReadableFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int ReadableFolder::Open(const std::string& folder)
{
    // Kept open so that later calls resolve names relative to this folder. An empty name means the
    // current directory, and path_ is set only when the open succeeds.
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    path_ = folder;
    return 0;
}

namespace {

// The account name of a user id, looked up once for each id of a listing.
std::string AccountOf(uid_t user, std::map<uid_t, std::string>& known)
{
    // An id with no account is cached too, as an empty name, so each id is looked up only once per
    // listing.
    if (const auto found = known.find(user); found != known.end())
        return found->second;
    std::string name;
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* result = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
        name = result->pw_name;
    known.emplace(user, name);
    return name;
}

}

int ReadableFolder::List(std::vector<FolderEntry>& entries, bool owners) const
{
    entries.clear();
    // fdopendir takes over the descriptor it is given and closedir closes it, so the listing works
    // on a copy. That keeps fd_ open for the fstatat calls below and for later calls.
    const int copy = ::dup(fd_);
    if (copy < 0)
        return errno;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    // The listing starts at the folder's beginning even when an earlier one read it to the end.
    ::rewinddir(listing);
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, so errno is cleared before each call
    // and read afterwards to tell the two apart.
    errno = 0;
    while (const dirent* item = ::readdir(listing)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int listingError = errno;
    ::closedir(listing);
    if (listingError)
        return listingError;
    // Sorted by byte value, so "B" comes before "a".
    std::sort(names.begin(), names.end());

    std::map<uid_t, std::string> accounts;
    for (std::string& name : names) {
        FolderEntry entry;
        entry.name = std::move(name);
        struct stat status {};
        // Links are described, not followed. An entry that cannot be examined keeps its error and
        // stays in the list instead of failing the whole listing.
        if (::fstatat(fd_, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            entry.error = errno;
        } else {
            entry.kind = S_ISDIR(status.st_mode) ? EntryKind::Folder
                : S_ISREG(status.st_mode)        ? EntryKind::RegularFile
                : S_ISLNK(status.st_mode)        ? EntryKind::Link
                                                 : EntryKind::Other;
            if (owners)
                entry.owner = AccountOf(status.st_uid, accounts);
        }
        entries.push_back(std::move(entry));
    }
    return 0;
}

int ReadableFolder::ReadFile(const std::string& name, std::size_t limit, std::string& bytes) const
{
    bytes.clear();
    // O_NOFOLLOW refuses a link under this name, and O_NONBLOCK keeps the open of a pipe from
    // waiting for a writer.
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ReadPieces(fd, [&bytes, limit](std::string_view piece) {
        bytes.append(piece);
        // A piece is appended whole before the check, so bytes can end up longer than limit; false
        // is returned once it is.
        return bytes.size() <= limit;
    });
    ::close(fd);
    return error;
}

SafeWriteOutcome WriteFileSafely(const std::string& folder, const std::string& name, std::string_view bytes,
    const std::string& input, bool replace)
{
    Descriptor directory;
    directory.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory.fd < 0)
        return { SafeWriteStatus::Failed, errno };

    struct stat existing {};
    bool exists = false;
    // The checks run in this order: a link, then the input file itself, then anything that is not
    // a regular file, and only then the replace flag.
    if (fstatat(directory.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        exists = true;
        struct stat source {};
        if (S_ISLNK(existing.st_mode))
            return { SafeWriteStatus::OutputIsLink, 0 };
        // Compared by device and inode, so the input is still recognised when it is reached by
        // another path or through a link.
        if (!input.empty() && stat(input.c_str(), &source) == 0 && source.st_dev == existing.st_dev
            && source.st_ino == existing.st_ino)
            return { SafeWriteStatus::OutputIsInput, 0 };
        if (!S_ISREG(existing.st_mode))
            return { SafeWriteStatus::OutputNotAFile, 0 };
        if (!replace)
            return { SafeWriteStatus::OutputExists, 0 };
    } else if (errno != ENOENT) {
        return { SafeWriteStatus::Failed, errno };
    }

    // The temporary file, beside the output so that renaming it never crosses a file system.
    std::random_device random;
    std::string temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        char suffix[16];
        // Each try draws a fresh suffix, giving for example ".notes.txt.0a1b2c3d.tmp" for
        // "notes.txt". O_EXCL refuses a name that already exists, which only leads to another try,
        // up to 100 of them.
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = "." + name + "." + suffix + ".tmp";
        file.fd = openat(directory.fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            return { SafeWriteStatus::Failed, errno };
    }
    if (file.fd < 0)
        return { SafeWriteStatus::Failed, EEXIST };

    // From here on, every failure removes the temporary file before it is reported.
    auto fail = [&](int error) {
        unlinkat(directory.fd, temporary.c_str(), 0);
        return SafeWriteOutcome { SafeWriteStatus::Failed, error };
    };
    // The replacement keeps the old file's permission bits, including the set-id and sticky bits.
    if (exists && fchmod(file.fd, existing.st_mode & 07777) != 0)
        return fail(errno);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t count = write(file.fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(count);
    }
    // The data reaches the disk before a rename makes the name point at it.
    if (fsync(file.fd) != 0)
        return fail(errno);
    const int closed = close(file.fd);
    // Marked closed so that the Descriptor does not close it a second time.
    file.fd = -1;
    if (closed != 0)
        return fail(errno);

    if (exists) {
        // Replacing: the rename puts the new file in the old one's place at once, and replaces a
        // link that appeared there meanwhile instead of following it.
        if (renameat(directory.fd, temporary.c_str(), directory.fd, name.c_str()) != 0)
            return fail(errno);
    } else if (renameat2(directory.fd, temporary.c_str(), directory.fd, name.c_str(), RENAME_NOREPLACE) != 0) {
        // A file that appeared meanwhile is not replaced; where the file system cannot rename so,
        // a hard link gives the same guarantee.
        if (errno == EEXIST) {
            unlinkat(directory.fd, temporary.c_str(), 0);
            return { SafeWriteStatus::OutputExists, 0 };
        }
        // EINVAL and ENOSYS mean the flag or the call is not supported there; any other error is a
        // failure.
        if (errno != EINVAL && errno != ENOSYS)
            return fail(errno);
        if (linkat(directory.fd, temporary.c_str(), directory.fd, name.c_str(), 0) != 0) {
            const int error = errno;
            unlinkat(directory.fd, temporary.c_str(), 0);
            return { error == EEXIST ? SafeWriteStatus::OutputExists : SafeWriteStatus::Failed, error == EEXIST ? 0 : error };
        }
        // The link already made the name, so the temporary name is dropped, leaving one name for
        // the file.
        unlinkat(directory.fd, temporary.c_str(), 0);
    }
    // Makes the rename itself durable; its result does not change the outcome.
    fsync(directory.fd);
    return { SafeWriteStatus::Written, 0 };
}

NewFilesFolder::~NewFilesFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int NewFilesFolder::Open(const std::string& folder, bool& makingFailed)
{
    makingFailed = false;
    // An existing name is accepted without checking what it is. If it is not a folder, the open
    // below fails while makingFailed stays false, so makingFailed marks only a failed creation.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        makingFailed = true;
        return errno;
    }
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    path_ = folder;
    return 0;
}

int NewFilesFolder::Write(const std::string& name, std::string_view bytes)
{
    // Whatever has the name now goes first: an old picture, or a link, which is removed itself and
    // never followed, so that the new file is made in the folder and nowhere else.
    if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
        return errno;
    // O_EXCL makes this fail if something took the name again since the removal above, instead of
    // writing through it.
    const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    return WriteAndClose(fd, bytes);
}

}
