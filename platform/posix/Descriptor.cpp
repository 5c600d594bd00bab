// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/Descriptor.h"

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace platform {

int WriteWhole(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Each attempt starts at the first byte not yet taken, so a short write continues where it
        // stopped.
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return EIO;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

int ReadPieces(int fd, const std::function<bool(std::string_view piece)>& take)
{
    // The buffer is reused for every read, so a piece handed to take is valid only during that
    // call.
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // End of file and an early stop by take both return 0.
        if (count == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(count))))
            return 0;
    }
}

}
