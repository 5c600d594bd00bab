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

TextFile::~TextFile()
{
    CloseDescriptor();
}

TextFile::TextFile(TextFile&& other) noexcept
    : m_name(std::move(other.m_name))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_buffer(std::move(other.m_buffer))
    , m_read(std::exchange(other.m_read, {}))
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
        m_read = std::exchange(other.m_read, {});
    }
    return *this;
}

void TextFile::CloseDescriptor() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_read = {};
    std::string().swap(m_scratch);
}

long TextFile::FillBuffer()
{
    const std::size_t unread = m_read.end - m_read.begin;
    if (unread > 0 && m_read.begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_read.begin, unread);
    m_read.begin = 0;
    m_read.end = unread;
    for (;;) {
        const ssize_t count = ::read(m_fd, m_buffer.data() + m_read.end, m_buffer.size() - m_read.end);
        if (count < 0 && errno == EINTR)
            continue;
        if (count > 0)
            m_read.end += static_cast<std::size_t>(count);
        return static_cast<long>(count);
    }
}

bool TextFile::DetectByteLayout()
{
    m_read.layoutKnown = true;
    while (m_read.end - m_read.begin < 2) {
        const long count = FillBuffer();
        if (count < 0) {
            SetPendingCode(errno);
            return false;
        }
        if (count == 0)
            break;
    }
    if (m_read.end - m_read.begin >= 2) {
        const auto first = static_cast<unsigned char>(m_buffer[m_read.begin]);
        const auto second = static_cast<unsigned char>(m_buffer[m_read.begin + 1]);
        if (first == 0xFF && second == 0xFE)
            m_read.layout = ByteLayout::Utf16LittleEndian;
        else if (first == 0xFE && second == 0xFF)
            m_read.layout = ByteLayout::Utf16BigEndian;
    }
    if (m_read.layout != ByteLayout::Bytes) {
        m_read.begin += 2;
        m_read.atStart = false;
    }
    return true;
}

bool TextFile::ReadUtf16Line(std::string& line)
{
    const bool littleEndian = m_read.layout == ByteLayout::Utf16LittleEndian;
    // U+000D is dropped before the units reach the decoder, so that it does not part a surrogate
    // pair; U+000A ends the line.
    Utf16Decoder decoder;
    for (;;) {
        if (m_read.end - m_read.begin < 2) {
            const long count = FillBuffer();
            if (count < 0) {
                SetPendingCode(errno);
                line.clear();
                return false;
            }
            if (count == 0) {
                // The end of the file; a byte left over is half a character.
                decoder.Finish(line);
                if (m_read.end - m_read.begin == 1) {
                    AppendUtf8(kReplacementCharacter, line);
                    m_read.begin = m_read.end;
                }
                break;
            }
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_buffer.data());
        bool ended = false;
        while (m_read.end - m_read.begin >= 2) {
            const char16_t unit = Utf16Decoder::Unit(bytes[m_read.begin], bytes[m_read.begin + 1], littleEndian);
            m_read.begin += 2;
            if (unit == 0x0D)
                continue;
            if (unit == 0x0A) {
                decoder.Finish(line);
                ended = true;
                break;
            }
            decoder.Put(unit, line);
        }
        if (ended)
            break;
    }
    m_read.lastEncoding = littleEndian ? LineEncoding::Utf16LittleEndian : LineEncoding::Utf16BigEndian;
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
    file.m_read.atStart = true;
}

void ReadLn(TextFile& file, std::string& line)
{
    line.clear();
    file.m_read.lastEncoding = LineEncoding::Ascii;
    if (HasPendingCode())
        return;
    if (!file.IsOpen()) {
        SetPendingCode(kFileNotOpenForInput);
        return;
    }
    if (!file.m_read.layoutKnown && !file.DetectByteLayout())
        return;
    if (file.m_read.layout != TextFile::ByteLayout::Bytes) {
        file.ReadUtf16Line(line);
        return;
    }

    // Gather the raw bytes up to the LF (or the end of the file), one buffer at a time, straight
    // into the line, whose memory is reused from the line it held before. Each byte is scanned
    // once and appended once, so a very long line costs linear time.
    TextFile::ReadState& read = file.m_read;
    for (;;) {
        if (read.begin == read.end) {
            const long count = file.FillBuffer();
            if (count < 0) {
                SetPendingCode(errno);
                line.clear();
                return;
            }
            if (count == 0)
                break; // the end of the file: whatever was gathered is the last line
        }
        const char* start = file.m_buffer.data() + read.begin;
        const std::size_t available = read.end - read.begin;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        if (lf != nullptr) {
            line.append(start, lf);
            read.begin += static_cast<std::size_t>(lf - start) + 1;
            break;
        }
        line.append(start, available);
        read.begin = read.end;
    }

    if (read.atStart) {
        read.atStart = false;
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
    read.lastEncoding = DecodeLineInPlace(line, file.m_scratch);
}

bool Eof(TextFile& file)
{
    if (HasPendingCode())
        return true;
    if (!file.IsOpen()) {
        SetPendingCode(kFileNotOpenForInput);
        return true;
    }
    if (file.m_read.begin < file.m_read.end)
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
