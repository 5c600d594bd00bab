// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextFile.h"

#include "platform/Encoding.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kSharingViolation = 32;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;

// The pending code belongs to the thread, so that a failure in one thread is never reported,
// or cleared, by another.
thread_local int t_pendingCode = 0;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder part of a name: "." for a bare name, "/" for a name right under the root.
std::string FolderOf(const std::string& name)
{
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return name.substr(0, slash);
}

// Turns the errno of a failed open() into the code reported to the caller.
int OpenErrorCode(const std::string& name, int error)
{
    switch (error) {
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case ENOTDIR:
        return kPathNotFound;
    case ENOENT:
        // The system says the same for a missing file and a missing folder; tell them apart
        // by looking at the folder.
        return IsFolder(FolderOf(name)) ? kFileNotFound : kPathNotFound;
    default:
        break;
    }
    // open() refuses some names that are not regular files with an error of their own (a
    // socket, a device without a driver); those are refused as denied, like the other kinds.
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return kAccessDenied;
    return error;
}

// Closes a descriptor that failed one of the checks after the open and returns the code.
int Refuse(int fd, int code)
{
    ::close(fd);
    return code;
}

// Opens a name for reading. Returns 0 and the descriptor, or the error code.
int OpenForReading(const std::string& name, int& fdOut)
{
    if (name.find('\0') != std::string::npos)
        return kPathNotFound;

    // O_NONBLOCK keeps the open of a FIFO without a writer (or of a device) from hanging; such
    // names are refused right after. O_NOCTTY keeps a terminal from becoming ours.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return OpenErrorCode(name, errno);

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Refuse(fd, errno);
    if (!S_ISREG(info.st_mode))
        return Refuse(fd, kAccessDenied);

    // A shared lock over the whole file: other readers may share it, a writer holding a write
    // lock keeps us out, and our lock keeps a writer from taking one while we read.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES)
            return Refuse(fd, kSharingViolation);
        // A file system without locks (an NFS mount without its lock daemon, some CIFS and FUSE
        // mounts, where a school keeps its shared folders) refuses the request itself. There the
        // sharing rule cannot be kept, and the file is read without a lock.
        if (error != ENOLCK && error != EOPNOTSUPP && error != EINVAL)
            return Refuse(fd, error);
    }

    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Refuse(fd, errno);

    fdOut = fd;
    return 0;
}

void SetPendingCode(int code)
{
    t_pendingCode = code;
}

bool HasPendingCode()
{
    return t_pendingCode != 0;
}

}

std::string InOutErrorMessage(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code)
    : Exception(InOutErrorMessage(code))
    , m_code(code)
{
}

TextFile::~TextFile()
{
    CloseDescriptor();
}

TextFile::TextFile(TextFile&& other) noexcept
    : m_name(std::move(other.m_name))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_buffer(std::move(other.m_buffer))
    , m_begin(std::exchange(other.m_begin, 0))
    , m_end(std::exchange(other.m_end, 0))
    , m_atStart(std::exchange(other.m_atStart, false))
    , m_form(std::exchange(other.m_form, Form::Bytes))
    , m_formKnown(std::exchange(other.m_formKnown, false))
    , m_lastEncoding(std::exchange(other.m_lastEncoding, LineEncoding::Ascii))
{
    other.m_name.clear();
}

TextFile& TextFile::operator=(TextFile&& other) noexcept
{
    if (this != &other) {
        CloseDescriptor();
        m_name = std::move(other.m_name);
        other.m_name.clear();
        m_fd = std::exchange(other.m_fd, -1);
        m_buffer = std::move(other.m_buffer);
        m_begin = std::exchange(other.m_begin, 0);
        m_end = std::exchange(other.m_end, 0);
        m_atStart = std::exchange(other.m_atStart, false);
        m_form = std::exchange(other.m_form, Form::Bytes);
        m_formKnown = std::exchange(other.m_formKnown, false);
        m_lastEncoding = std::exchange(other.m_lastEncoding, LineEncoding::Ascii);
    }
    return *this;
}

void TextFile::CloseDescriptor() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_begin = 0;
    m_end = 0;
    m_atStart = false;
    m_form = Form::Bytes;
    m_formKnown = false;
    m_lastEncoding = LineEncoding::Ascii;
    std::string().swap(m_scratch);
}

long TextFile::FillBuffer()
{
    const std::size_t unread = m_end - m_begin;
    if (unread > 0 && m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, unread);
    m_begin = 0;
    m_end = unread;
    for (;;) {
        const ssize_t count = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (count < 0 && errno == EINTR)
            continue;
        if (count > 0)
            m_end += static_cast<std::size_t>(count);
        return static_cast<long>(count);
    }
}

bool TextFile::DetectForm()
{
    m_formKnown = true;
    while (m_end - m_begin < 2) {
        const long count = FillBuffer();
        if (count < 0) {
            SetPendingCode(errno);
            return false;
        }
        if (count == 0)
            break;
    }
    if (m_end - m_begin >= 2) {
        const auto first = static_cast<unsigned char>(m_buffer[m_begin]);
        const auto second = static_cast<unsigned char>(m_buffer[m_begin + 1]);
        if (first == 0xFF && second == 0xFE)
            m_form = Form::Utf16LittleEndian;
        else if (first == 0xFE && second == 0xFF)
            m_form = Form::Utf16BigEndian;
    }
    if (m_form != Form::Bytes) {
        m_begin += 2;
        m_atStart = false;
    }
    return true;
}

bool TextFile::ReadUtf16Line(std::string& line)
{
    constexpr char32_t kReplacement = 0xFFFD;
    const bool littleEndian = m_form == Form::Utf16LittleEndian;
    // A high surrogate waits here for the low one that should follow it; CRs between them are
    // dropped first, so they do not part the pair.
    char32_t high = 0;
    for (;;) {
        if (m_end - m_begin < 2) {
            const long count = FillBuffer();
            if (count < 0) {
                SetPendingCode(errno);
                line.clear();
                return false;
            }
            if (count == 0) {
                // The end of the file; a byte left over is half a character.
                if (high != 0) {
                    AppendUtf8(kReplacement, line);
                    high = 0;
                }
                if (m_end - m_begin == 1) {
                    AppendUtf8(kReplacement, line);
                    m_begin = m_end;
                }
                break;
            }
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_buffer.data());
        bool ended = false;
        while (m_end - m_begin >= 2) {
            const unsigned char a = bytes[m_begin];
            const unsigned char b = bytes[m_begin + 1];
            m_begin += 2;
            const char32_t unit = littleEndian ? (a | (b << 8)) : ((a << 8) | b);
            if (unit == 0x0D)
                continue;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                if (high != 0) {
                    AppendUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), line);
                    high = 0;
                } else {
                    AppendUtf8(kReplacement, line);
                }
                continue;
            }
            if (high != 0) {
                AppendUtf8(kReplacement, line);
                high = 0;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                high = unit;
                continue;
            }
            if (unit == 0x0A) {
                ended = true;
                break;
            }
            AppendUtf8(unit, line);
        }
        if (ended)
            break;
    }
    if (high != 0)
        AppendUtf8(kReplacement, line);
    m_lastEncoding = littleEndian ? LineEncoding::Utf16LittleEndian : LineEncoding::Utf16BigEndian;
    return true;
}

void AssignFile(TextFile& file, const std::string& name)
{
    file.CloseDescriptor();
    file.m_name = name;
}

void Reset(TextFile& file)
{
    if (HasPendingCode())
        return;
    file.CloseDescriptor();
    int fd = -1;
    if (const int code = OpenForReading(file.m_name, fd)) {
        SetPendingCode(code);
        return;
    }
    file.m_fd = fd;
    file.m_buffer.resize(kBufferSize);
    file.m_atStart = true;
}

void ReadLn(TextFile& file, std::string& line)
{
    line.clear();
    file.m_lastEncoding = LineEncoding::Ascii;
    if (HasPendingCode())
        return;
    if (!file.IsOpen()) {
        SetPendingCode(kFileNotOpenForInput);
        return;
    }
    if (!file.m_formKnown && !file.DetectForm())
        return;
    if (file.m_form != TextFile::Form::Bytes) {
        file.ReadUtf16Line(line);
        return;
    }

    // Gather the raw bytes up to the LF (or the end of the file), one buffer at a time, straight
    // into the line, whose memory is reused from the line it held before. Each byte is scanned
    // once and appended once, so a very long line costs linear time.
    for (;;) {
        if (file.m_begin == file.m_end) {
            const ssize_t count = ::read(file.m_fd, file.m_buffer.data(), file.m_buffer.size());
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                SetPendingCode(errno);
                line.clear();
                return;
            }
            if (count == 0)
                break; // the end of the file: whatever was gathered is the last line
            file.m_begin = 0;
            file.m_end = static_cast<std::size_t>(count);
        }
        const char* start = file.m_buffer.data() + file.m_begin;
        const std::size_t available = file.m_end - file.m_begin;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        if (lf != nullptr) {
            line.append(start, lf);
            file.m_begin += static_cast<std::size_t>(lf - start) + 1;
            break;
        }
        line.append(start, available);
        file.m_begin = file.m_end;
    }

    if (file.m_atStart) {
        file.m_atStart = false;
        if (line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
    }
    // Every CR goes: the one before the LF belongs to the line end, any other one is dropped.
    // The usual one is the last byte; the rest is searched with memchr and compacted only when
    // it holds another.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (std::memchr(line.data(), '\r', line.size()) != nullptr)
        std::erase(line, '\r');
    file.m_lastEncoding = DecodeLineInPlace(line, file.m_scratch);
}

bool Eof(TextFile& file)
{
    if (HasPendingCode())
        return true;
    if (!file.IsOpen()) {
        SetPendingCode(kFileNotOpenForInput);
        return true;
    }
    if (file.m_begin < file.m_end)
        return false;
    const long count = file.FillBuffer();
    if (count < 0) {
        SetPendingCode(errno);
        return true;
    }
    return count == 0;
}

void CloseFile(TextFile& file)
{
    if (HasPendingCode())
        return;
    if (!file.IsOpen()) {
        SetPendingCode(kFileNotOpen);
        return;
    }
    const int result = ::close(file.m_fd);
    const int error = errno;
    file.m_fd = -1;
    file.CloseDescriptor();
    // On Linux the descriptor is gone even when close() is interrupted, so EINTR is no failure.
    if (result != 0 && error != EINTR)
        SetPendingCode(error);
}

int IOResult()
{
    return std::exchange(t_pendingCode, 0);
}

void CheckIOResult()
{
    if (const int code = IOResult())
        throw EInOutError(code);
}

}
