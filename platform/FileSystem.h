// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: the teacher's checker's work on files and folders, as each system
// does it. Names are UTF-8; a failure carries an errno value, which the Windows side gives for the
// system's own error codes too.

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
