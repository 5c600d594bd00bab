// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the Win32 back end: a picture written as a PNG file.

#include <cstddef>
#include <string>

namespace platform {

// The PNG file of a 24-bit picture whose rows, top first, hold blue, green and red bytes and
// are stride bytes apart. The image data is stored in deflate's uncompressed blocks: the file is
// larger than a compressed one, and every reader of PNG reads it.
std::string EncodePng(const unsigned char* bgr, std::size_t stride, int width, int height);

}
