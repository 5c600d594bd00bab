// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace platform {

// The plain-data frame around libjpeg. Its error exit jumps back with longjmp, so these functions
// own nothing but plain structs and never let a C++ object live across a jump. Each returns 0 on
// success or libjpeg's message code for the failure (never 0 then), and libjpeg prints nothing.

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
};

// Reads only the header of a JPEG image held in memory.
int JpegReadHeader(const unsigned char* data, std::size_t size, JpegHeader* header);

// Decodes the whole image at full scale into 24-bit RGB rows of `stride` bytes each. The
// buffer must hold height rows of at least width * 3 bytes; width and height must be the
// header's, or the decoding fails with a negative code.
int JpegDecodeRgb(const unsigned char* data, std::size_t size, unsigned char* pixels, std::size_t stride,
    int width, int height);

// The code that the decoder returns when the image is not the size it was expected to be.
constexpr int JpegSizeMismatch = -1;

}
