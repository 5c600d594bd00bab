// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the size of a JPEG picture with libjpeg, for the check of the Windows tool chain.
#pragma once

#include <cstdio>
#include <string>

struct JpegSize {
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    std::string error; // libjpeg's message when ok is false
};

// Decodes the whole picture from an open file (not only its header, so that the library's
// decoder with its SIMD code runs) and returns its size in pixels.
JpegSize jpegSize(std::FILE *file);
