// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

#include <string>

namespace platform {

// The input/output error codes of the text-file input, each with what it means to the user. The
// program's error box shows the message; the teacher's checker says the reason in Russian. Any
// other failure of the system is reported with its errno value as the code, for Reset as for a
// read error in ReadLn, and is told by its number.
enum InOutCode : int {
    kFileNotFound = 2,         // Reset: the file does not exist
    kPathNotFound = 3,         // Reset: its folder does not exist, a part of the path is not a
                               // folder, or the name holds a NUL byte
    kTooManyOpenFiles = 4,     // Reset: the process or the system is out of file descriptors
    kAccessDenied = 5,         // Reset: access denied, or the name is not a regular file (a folder,
                               // a FIFO, a device, a socket); such a name is refused at once
    kSharingViolation = 32,    // Reset: another process holds a write lock on the file
    kReadBeyondEnd = 100,      // not raised by the text-file input; named for its message
    kDiskFull = 101,           // not raised by the text-file input; named for its message
    kFileNotOpen = 103,        // CloseFile: the file is not open
    kFileNotOpenForInput = 104, // ReadLn, Eof: the file is not open for input (never opened,
                               // failed to open, or closed)
    kInvalidNumericInput = 106, // not raised by the text-file input; named for its message
};

struct InOutCodeText {
    int code;
    // The message as the program's error box shows it, or null for the generic "I/O error N".
    const char* message;
    // Why a file could not be read, in Russian, as the teacher's checker says it, or null for
    // the generic reason with the number.
    const char* reason;
};

// Every code that has a text of its own; a code not listed has the generic ones.
inline constexpr InOutCodeText kInOutCodeTexts[] = {
    { kFileNotFound, "File not found", "файл не найден" },
    { kPathNotFound, "Invalid filename", "папка файла не найдена или имя файла недопустимо" },
    { kTooManyOpenFiles, "Too many open files", "открыто слишком много файлов" },
    { kAccessDenied, "File access denied", "нет прав на чтение файла" },
    { kSharingViolation, nullptr,
        "файл заблокирован: другая программа держит его открытым для записи; закройте её и повторите проверку" },
    { kReadBeyondEnd, "Read beyond end of file", nullptr },
    { kDiskFull, "Disk full", nullptr },
    { kInvalidNumericInput, "Invalid numeric input", nullptr },
};

// The message for an input/output error code, as shown to the user.
std::string InOutErrorMessage(int code);

// The Russian reason why a file could not be read, for the code.
std::string InOutErrorReason(int code);

// An input/output error raised by CheckIOResult; the message is chosen by the code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);

    int ErrorCode() const { return m_code; }

private:
    int m_code;
};

}
