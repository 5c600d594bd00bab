// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Sha256.h"
#include "platform/posix/Descriptor.h"

#include <QCryptographicHash>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Hex(const QByteArray& digest)
{
    // toHex writes two lowercase hex digits per byte, so the 32-byte digest becomes 64 characters.
    const QByteArray hex = digest.toHex();
    return std::string(hex.constData(), static_cast<std::size_t>(hex.size()));
}

}

std::string Sha256Hex(std::string_view bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return Hex(hash.result());
}

int Sha256OfFile(const std::string& path, std::string& hex)
{
    // hex is cleared first, so every failure returns an error with hex empty.
    hex.clear();
    // O_NONBLOCK keeps the open from waiting, for example on a FIFO with no writer. An open
    // failure returns errno.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each piece read from the descriptor is added to the hash as it comes, so the whole file is
    // never held at once.
    const int error = ReadPieces(fd, [&hash](std::string_view piece) {
        hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
        return true;
    });
    ::close(fd);
    // The descriptor is closed before this check, so it is closed on both paths.
    if (error)
        return error;
    hex = Hex(hash.result());
    return 0;
}

}
