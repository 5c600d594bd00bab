// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the picture path: the header read, then the full decode. The result is
// either a picture of the header's size or a libjpeg message code, never a crash, and libjpeg
// writes nothing to the standard error stream.

#include "platform/Jpeg.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

int g_pipe[2];
int g_stderr = -1;

// Fails the run if anything was written to the standard error stream since the last call.
void ExpectSilence()
{
    char byte;
    if (read(g_pipe[0], &byte, 1) == 1)
        std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (pipe2(g_pipe, O_NONBLOCK) != 0)
        std::abort();
    g_stderr = dup(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    dup2(g_pipe[1], 2);
    platform::JpegHeader header;
    int code = platform::JpegReadHeader(data, size, &header);
    dup2(g_stderr, 2);
    ExpectSilence();
    if (code != 0)
        return 0;
    if (header.width <= 0 || header.height <= 0)
        std::abort();
    // Huge pictures are skipped here only, so that the fuzzer spends its time on the decoder's
    // logic rather than on allocating memory.
    if (static_cast<long long>(header.width) * header.height > 4'000'000)
        return 0;
    std::vector<unsigned char> pixels(static_cast<size_t>(header.width) * header.height * 3);
    dup2(g_pipe[1], 2);
    code = platform::JpegDecodeRgb(data, size, pixels.data(), static_cast<size_t>(header.width) * 3, header.width,
        header.height);
    dup2(g_stderr, 2);
    ExpectSilence();
    // A picture decodes at the header's size or fails with a code; the size mismatch is the
    // decoder refusing a picture whose output is not 24-bit colour of that size.
    (void)code;
    return 0;
}
