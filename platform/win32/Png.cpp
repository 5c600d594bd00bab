// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/Png.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Checksum of the bytes from index from to the end, so a chunk's CRC can be taken over the tail of
// the file being built; the table is filled once, on the first call.
std::uint32_t Crc32(const std::string& bytes, std::size_t from)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Appends value as four bytes, most significant first, as PNG and zlib write their numbers.
void Put32(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

// Appends one chunk: its length counts only the data, while the checksum covers the type and the
// data, which begin at start.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out += type;
    out += data;
    Put32(out, Crc32(out, start));
}

}

std::string EncodePng(const unsigned char* bgr, std::size_t stride, int width, int height)
{
    // The filtered image data: each row begins with filter type 0 and holds red, green, blue.
    std::string raw;
    // Each row is one filter byte plus three bytes a pixel: width 2 and height 3 reserve 21 bytes.
    raw.reserve((static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        // Rows are stride bytes apart, which may be more than width times three.
        const unsigned char* row = bgr + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            // The source pixel holds blue, green, red, so red is read at offset 2 and blue at
            // offset 0.
            raw += static_cast<char>(row[3 * x + 2]);
            raw += static_cast<char>(row[3 * x + 1]);
            raw += static_cast<char>(row[3 * x]);
        }
    }
    // A zlib stream of stored blocks, with its Adler-32 check.
    std::string zlib = "\x78\x01";
    // a and b are the Adler-32 sums of the whole uncompressed data, taken before it is split into
    // blocks.
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    // The do-while writes one final empty block when the image has no data. A block holds at most
    // 65535 bytes: 70000 bytes become 65535 and then 4465, the second marked last.
    do {
        const std::size_t size = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + size == raw.size();
        zlib += static_cast<char>(last ? 1 : 0);
        // Each stored block gives its size low byte first, then the one's complement of the size
        // in the same order.
        zlib += static_cast<char>(size & 0xFF);
        zlib += static_cast<char>(size >> 8);
        zlib += static_cast<char>(~size & 0xFF);
        zlib += static_cast<char>((~size >> 8) & 0xFF);
        zlib.append(raw, at, size);
        at += size;
    } while (at < raw.size());
    Put32(zlib, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header += '\x08'; // eight bits a sample
    header += '\x02'; // truecolour
    header += std::string(3, '\0'); // deflate, adaptive filtering, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

}
