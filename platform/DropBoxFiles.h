// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the platform: the drop box's work on the file system, as each system does it, and
// the wording its failures share.

#include "platform/SystemError.h"

#include <atomic>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// Of platform/DropBox.h, which the sources that define and call these include; this header does
// not, so that the drop box and its system's side do not include each other.
enum class DropBoxStep;
struct DropBoxResult;
struct FolderCheck;

constexpr std::size_t kRandomBytes = 16;

// The phases of a write run on its own thread: the caller and the writer agree through them on
// whether the final name may still be given.
enum Phase : int {
    Running = 0,
    Naming = 1,
    GivenUp = 2,
};

// Writes one record into the folder (see DropBox.h) under the temporary name, then gives it the
// final one; phase, where given, is the agreement with a caller that may give up waiting. A
// failure carries an errno value.
DropBoxResult Write(const std::string& folderName, std::string_view content, const std::string& final,
    const std::string& temporary, std::atomic<int>* phase);
// Fills the bytes from the system's source of random numbers; false, with errno set, when it
// gives none.
bool RandomBytes(unsigned char* bytes, std::size_t count);
// The names of a new record made at the moment: its final name, with a fresh random part, and the
// temporary name it is written under; false, with errno set, when the system gives no random bytes.
bool NewRecordNames(std::time_t moment, std::string_view computer, std::string& final, std::string& temporary);

// Why the folder or the file failed, as a student can repeat it to the teacher.
std::string Reason(int error);
std::string StepName(DropBoxStep step);
DropBoxResult Failure(DropBoxStep step, int error);
FolderCheck FolderFailure(const std::string& folder, int error);
// The failure of a drop box on a share that refuses every new file because the students may not
// list it: the share lacks the setting a drop box needs.
FolderCheck DropBoxShareFailure(const std::string& folder, int error);

// Makes the folder and those above it where missing, for this account alone; 0 or errno.
int MakeFolders(const std::string& path);
// Removes the file of that name from the folder; 0 or errno.
int RemoveFile(const std::string& folder, const std::string& name);

}
