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
    // The final name chosen for the record, failed or not, once one was chosen: under it a record
    // kept on this computer is handed in later, so that it is never in the folder twice.
    std::string recordName;
    // The write was given up while it was giving the file its final name: the record may still
    // turn up in the folder under recordName.
    bool mayStillAppear = false;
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

// The records that could not reach the folder are kept on this computer, in the program's own
// data folder of this account ($XDG_DATA_HOME, or ~/.local/share, then pascal-loops/kept-records
// on Linux; the local application data folder, then pascal-loops\kept-records, on Windows), each
// under the final name chosen for it, and handed in later under that same name.

// The folder of the kept records; empty where the system names no data folder of the account.
std::string KeptRecordsFolder();

// Keeps the record in the folder (made where it is missing) under its final name, written the
// same atomic way as into the journal's folder. Returns 0 or the errno value of the failure.
int KeepRecord(const std::string& keptFolder, const std::string& recordName, std::string_view content);

struct HandInOutcome {
    int handedIn = 0; // records now in the journal's folder whose local copy was removed
    int left = 0;     // records still kept on this computer
};

// Puts every record kept in keptFolder into the journal's folder under its own name, as a new
// file written the usual way, and removes the local copy once the folder has the record: also
// when it is there already (an earlier write or hand-in got through after all), so that no
// record is ever there twice. A kept name that is no record's is left alone. Blocks on a folder
// that does not answer: call it on a thread of its own.
HandInOutcome HandInKeptRecords(const std::string& folder, const std::string& keptFolder);

// The message for a record that was not written into the folder but kept on this computer.
std::string KeptMessage(const DropBoxResult& result);
// The message for a record that might still turn up in the folder and could not be kept either.
std::string MayStillAppearMessage(const DropBoxResult& result);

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
