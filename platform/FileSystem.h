// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The teacher's tools' work on files and folders, as each system does it (posix/FileSystem.cpp,
// win32/FileSystem.cpp): the checker's reading and safe writing, the results tool's reading of a
// folder of records and its writing of a table. Names are UTF-8; a failure carries an errno value,
// which the Windows side gives for the system's own error codes too.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The characters that end a folder's part of a name: "/", and on Windows "\\" too.
extern const char* const kFolderSeparators;

// The error of a disk quota used up, which not every system's errno names.
extern const int kQuotaExceeded;

// What a name stands for, a link followed.
enum class NameKind {
    Missing,
    Folder,
    RegularFile,
    Other,
};
NameKind KindOf(const std::string& name);

// The names in a folder ("" is the current folder), "." and ".." among them where the system
// lists them; none when it cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

// All of a file's bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& name, std::string& bytes);

// What an entry of a folder is, the entry itself and never a link's target.
enum class EntryKind {
    Folder,
    RegularFile,
    Link,  // a symbolic link, or on Windows any reparse point
    Other, // a FIFO, a device, a socket
};

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
    // The account that owns the entry, where the system keeps one and it is asked for (on
    // Windows "DOMAIN\name" as the system names it); empty when it cannot be told.
    std::string owner;
    // The errno value when the entry vanished or could not be looked at; its kind is then Other.
    int error = 0;
};

// A folder kept open while its files are read, so that every name is looked up in the folder that
// was listed, even when the folder is renamed or replaced meanwhile (on POSIX; on Windows by its
// name).
class ReadableFolder {
public:
    ReadableFolder() = default;
    ReadableFolder(const ReadableFolder&) = delete;
    ReadableFolder& operator=(const ReadableFolder&) = delete;
    ~ReadableFolder();

    // Opens the folder; 0, or the errno value (ENOTDIR for a name that is no folder).
    int Open(const std::string& folder);
    // The entries of the folder but "." and "..", in the order of their names (bytes compared);
    // with `owners`, each one's owner. 0, or the errno value of a listing that failed.
    int List(std::vector<FolderEntry>& entries, bool owners) const;
    // Reads a file of the folder, never through a link and never waiting on a FIFO or a device;
    // a file larger than `limit` is read only a little past it, so that its size shows. Returns 0
    // or the errno value.
    int ReadFile(const std::string& name, std::size_t limit, std::string& bytes) const;

private:
    int fd_ = -1;
    std::string path_;
};

enum class SafeWriteStatus {
    Written,
    OutputIsInput,
    OutputIsLink,
    OutputExists,
    OutputNotAFile,
    Failed,
};

struct SafeWriteOutcome {
    SafeWriteStatus status = SafeWriteStatus::Failed;
    int error = 0;
};

// Writes `bytes` as the file `name` in `folder` so that the file is never seen half written: into
// a temporary file beside it, made durable, then renamed into place. An existing file is replaced
// only with `replace`, and never when it is the file `input` itself, a link or no regular file;
// a file that appears meanwhile is not replaced.
SafeWriteOutcome WriteFileSafely(const std::string& folder, const std::string& name, std::string_view bytes,
    const std::string& input, bool replace);

// A folder, made where it is missing, in which files are written anew: whatever had a file's name
// goes first, without a link being followed, so that each file is made in this folder.
class NewFilesFolder {
public:
    NewFilesFolder() = default;
    NewFilesFolder(const NewFilesFolder&) = delete;
    NewFilesFolder& operator=(const NewFilesFolder&) = delete;
    ~NewFilesFolder();

    // Makes the folder where it is missing; 0, or the errno value of the failure (EEXIST never,
    // ENOTDIR for a name that is no folder) and whether it was the making that failed.
    int Open(const std::string& folder, bool& makingFailed);
    // Writes a new file of that name; 0, or the errno value of the failure (EISDIR for a folder
    // standing in its place).
    int Write(const std::string& name, std::string_view bytes);

private:
    int fd_ = -1;
    std::string path_;
};

}
