// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextFile.h"

#include "platform/Encoding.h"
#include "platform/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The pending code belongs to the thread, so that a failure in one thread is never reported,
// or cleared, by another.
thread_local int t_pendingCode = 0;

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

std::string_view ReadWholeFile(TextFile& file)
{
    if (HasPendingCode())
        return {};
    TextFile::ReadState& read = file.m_read;
    if (!file.IsOpen() || !read.atStart || read.layoutKnown || read.begin != 0) {
        SetPendingCode(kFileNotOpenForInput);
        return {};
    }
    for (;;) {
        if (read.end == file.m_buffer.size())
            file.m_buffer.resize(2 * file.m_buffer.size());
        const long count = file.FillBuffer();
        if (count < 0) {
            SetPendingCode(errno);
            return {};
        }
        if (count == 0)
            return { file.m_buffer.data(), read.end };
    }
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
