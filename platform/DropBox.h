// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The drop box of the class journal: a folder into which every test puts one new file, and in
// which no file is ever opened again, replaced or renamed over. Any number of computers may write
// into one folder at once, without locks, on a local disk as on an NFS or SMB share; in a folder
// with the mode 1733 the students can create files but can neither list nor touch anyone's.
//
// A record is first written under a temporary name in the same folder (its final name with
// kTemporarySuffix), created exclusively and never through a symbolic link; it is written whole
// and flushed to the disk, and only then given its final name, with a call that never replaces
// an existing file: renameat2 with RENAME_NOREPLACE; where the file system has no such rename,
// a hard link under the final name and the removal of the temporary one; where it has no hard
// links either, a plain rename, made only after the final name was seen to be free. The final
// name carries 128 random bits, so two writers never choose the same one. At last the folder is
// synced so that the name itself is on the disk; where the folder cannot be opened for reading
// (as in a 1733 drop box), the whole file system of the record is synced instead.

// What a temporary file's name ends with; the teacher's tool reports such a file as a write that
// was broken off.
extern const char* const kTemporarySuffix;
// What a record's final name ends with.
extern const char* const kRecordSuffix;

// The computer's name cut to the characters a file name may safely have everywhere: Latin
// letters, digits and "-"; every other byte becomes "-", runs of them one, and the result is at
// most 32 characters long. An empty result becomes "computer".
std::string SafeComputerName(std::string_view computer);

// A record's final name: the local date and time, the safe computer name and the random part,
// "20261217-143140-class-07-<32 hexadecimal digits>.txt".
std::string RecordFileName(std::time_t moment, std::string_view computer, std::string_view randomHex);

// True for a name that the writer gives to a temporary file.
bool IsTemporaryRecordName(std::string_view name);

// The step of a write at which it failed.
enum class DropBoxStep {
    None,       // nothing failed
    Folder,     // the folder could not be reached
    Random,     // no random bytes for the name
    Create,     // the temporary file could not be created
    Write,      // writing the record into it
    Sync,       // flushing it to the disk (fsync)
    Name,       // giving it its final name
    FolderSync, // syncing the folder
    TimedOut,   // the folder did not answer in time
};

struct DropBoxResult {
    bool recorded = false;
    int error = 0;                       // the errno value of the failure; ETIMEDOUT when timed out
    DropBoxStep step = DropBoxStep::None;
    std::string fileName;                // the record's final name, when recorded
    std::string message;                 // in Russian, for the student; empty when recorded
};

// Puts the record's text into the folder as a new file, on the calling thread, and says what came
// of it. On a failure the temporary file is removed where it can be, and the message says that
// the result was NOT recorded and what to tell the teacher.
DropBoxResult WriteToDropBox(const std::string& folder, std::string_view content, std::string_view computer,
    std::time_t moment);

// A write run on a thread of its own, so that a folder on a server that no longer answers holds
// up nobody for longer than the caller chooses. The caller waits for it as long as it likes (a
// window may wait in steps from its event loop, or just once). Once the caller gives up, the write
// never gives the file its final name: a record that the student was told is not recorded never
// turns up later. A write still running when its object goes is given up and left to end alone.
class DropBoxWrite {
public:
    DropBoxWrite(std::string folder, std::string content, std::string computer, std::time_t moment);
    ~DropBoxWrite();

    DropBoxWrite(const DropBoxWrite&) = delete;
    DropBoxWrite& operator=(const DropBoxWrite&) = delete;

    // Waits at most `limit` for the write to end; true when it has ended.
    bool Wait(std::chrono::milliseconds limit);

    // The result: the write's own once it has ended. Before that the write is given up and the
    // result is a time-out, unless the final name is being given at that very moment, when this
    // waits up to `grace` more for it.
    DropBoxResult Result(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The write with one bounded wait: what a window calls when a test ends.
DropBoxResult WriteToDropBoxWithin(const std::string& folder, std::string_view content, std::string_view computer,
    std::time_t moment, std::chrono::milliseconds limit = std::chrono::seconds(5));

// The start-up check of the folder: it exists and is a folder (a symbolic link to one serves),
// it is not on a read-only file system, and a file can be created in it and removed again.
struct FolderCheck {
    bool writable = false;
    int error = 0;
    std::string message; // in Russian, for the student; empty when writable
};

// Whether anything stands under the name: a folder, a file, a link that leads nowhere. The
// class journal is on where its folder's name is taken, and its checks then say what is wrong.
bool NameExists(const std::string& path);

FolderCheck CheckDropBoxFolder(const std::string& folder, std::string_view computer);

// The same check on a thread of its own, waited for at most `limit`.
FolderCheck CheckDropBoxFolderWithin(const std::string& folder, std::string_view computer,
    std::chrono::milliseconds limit = std::chrono::seconds(3));

}
