// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Encoding.h"
#include "platform/InOutError.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text-file input for files that a teacher writes by hand, such as the question file.
//
// The procedures never throw on an input/output failure. A failure is recorded as a pending
// error code of the calling thread, and the caller tests it after every operation with
// IOResult() or CheckIOResult().
//
// The pending-code rule: while a code is pending, Reset, ReadLn and CloseFile are skipped and
// change nothing (ReadLn still empties its line), so the first failure is the one reported and
// nothing runs on after it unnoticed. AssignFile only binds a name and is always done.
//
// The error codes and their messages are listed in InOutError.h.

// A text file open for reading, or not open. The file is opened read-only; while it is open it
// holds a shared advisory lock over the whole file (an open-file-description lock), so other
// readers may share it while a process holding a write lock keeps it from opening. The
// descriptor is closed, and the lock released, by CloseFile or else by the destructor.
class TextFile {
public:
    TextFile() = default;
    ~TextFile();

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // A moved-from file is left unbound and not open. Moving onto an open file closes it first.
    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&& other) noexcept;

    const std::string& Name() const { return m_name; }
    bool IsOpen() const { return m_fd >= 0; }
    // How the line that ReadLn gave last was decoded (Ascii before the first line and after a
    // skipped or failed read).
    LineEncoding LastLineEncoding() const { return m_read.lastEncoding; }

private:
    friend void AssignFile(TextFile& file, const std::string& name);
    friend void Reset(TextFile& file);
    friend void ReadLn(TextFile& file, std::string& line);
    friend void CloseFile(TextFile& file);
    friend bool Eof(TextFile& file);
    friend std::string_view ReadWholeFile(TextFile& file);

    // How the file's bytes make lines: 8-bit lines, each decoded on its own, or UTF-16.
    enum class ByteLayout {
        Bytes,
        Utf16LittleEndian,
        Utf16BigEndian,
    };

    // Where the reading of the open file stands. Opening and closing the file start it afresh
    // with one assignment.
    struct ReadState {
        std::size_t begin = 0;        // the next unread byte in m_buffer
        std::size_t end = 0;          // one past the last byte read into m_buffer
        bool atStart = false;         // no line has been read since the file was opened
        ByteLayout layout = ByteLayout::Bytes;
        bool layoutKnown = false;     // the first bytes have been looked at for a UTF-16 mark
        LineEncoding lastEncoding = LineEncoding::Ascii;
    };

    void CloseDescriptor() noexcept;
    // Reads from the file into the buffer after the bytes still unread there, which are moved to
    // its front first. Returns the count read, 0 at the end of the file, or -1 with errno set.
    // Every read of the file goes through it.
    long FillBuffer();
    // Looks at the first bytes of the file for a UTF-16 byte-order mark and skips it.
    bool DetectByteLayout();
    bool ReadUtf16Line(std::string& line);

    std::string m_name;
    int m_fd = -1;
    std::vector<char> m_buffer;  // bytes read ahead from the file
    ReadState m_read;
    std::string m_scratch;       // reused by ReadLn for the lines it converts
};

// Binds the file to a name, which is passed unchanged to the system (a relative name is looked
// up in the current directory). A file that is open is closed first, without an error.
void AssignFile(TextFile& file, const std::string& name);

// Opens the bound file for reading from its first byte. A file that is open already is closed
// and opened again. On failure the file is left not open and the code is set.
void Reset(TextFile& file);

// Reads the next line into `line` and moves past its line end.
// - LF (0x0A) ends a line and is not part of it. A last line without LF runs to the end of the file.
// - CR (0x0D) is never part of the text: before the LF it belongs to the line end, and anywhere
//   else it is dropped without ending the line.
// - A line has no length limit. NUL and every other byte are kept.
// - A UTF-8 byte-order mark at the very start of the file is skipped.
// - The line is decoded by DecodeLine: UTF-8 if it is valid UTF-8 with a byte above 0x7F,
//   else Windows-1251.
// - A file that begins with a UTF-16 byte-order mark (bytes FF FE: little-endian; FE FF:
//   big-endian) is read as UTF-16 instead: the mark is skipped, a line ends at U+000A, U+000D is
//   dropped wherever it stands (before surrogates are paired, as a CR between the bytes of a
//   UTF-8 character is), surrogate pairs are decoded, and an unpaired surrogate or an odd last
//   byte becomes U+FFFD.
// - Reading after the end of the file gives an empty line and no error.
// A skipped or failed read gives an empty line.
void ReadLn(TextFile& file, std::string& line);

// True when no byte of the file is left to read, so that a further ReadLn would give an empty
// line only because the file has ended. Needs an open file (else code 104); a read error sets
// its code. While a code is pending, or after a failure, it is true.
bool Eof(TextFile& file);

// Reads the whole of a file just opened into memory, before any line is read from it, and gives
// its bytes, valid until the file is closed or opened again. The lines are then read from those
// bytes, so that a caller who needs the file's bytes as well as its lines (for its hash) reads
// the file once. Sets the pending code and gives no bytes on a read error, and sets code 104 for
// a file that is not open or whose reading has begun.
std::string_view ReadWholeFile(TextFile& file);

// Closes the file and releases its lock. The name stays bound, so Reset can open it again.
void CloseFile(TextFile& file);

// Returns the pending input/output error code of the calling thread (0 for none) and clears it.
int IOResult();

// Raises EInOutError when an input/output error code is pending, clearing the code first.
void CheckIOResult();

}
