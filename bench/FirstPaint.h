// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The moment of a program's first finished paint, told to the start-up runner.
//
// The runner passes the number of a pipe's write end in BENCH_PAINT_FD. The program calls
// ReportFirstPaint() once, right after its first paint with the picture on it, and the runner
// reads the CLOCK_MONOTONIC time in nanoseconds from the pipe. Started by hand, without the
// variable, the programs write nothing.

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace bench {

inline void ReportFirstPaint()
{
    const char* fdText = std::getenv("BENCH_PAINT_FD");
    if (fdText == nullptr || *fdText == '\0')
        return;
    const int fd = std::atoi(fdText);
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lld\n",
        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (length > 0)
        [[maybe_unused]] ssize_t written = ::write(fd, text, static_cast<size_t>(length));
    ::close(fd);
}

}
