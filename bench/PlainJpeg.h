// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plainest libjpeg decoding of a JPEG held in memory: the floor that our own decoding is
// measured against. It does nothing beyond what every decoding must do: a memory source, the
// header, the start, every scanline into one buffer, the finish. A damaged picture ends the
// process through libjpeg's standard error exit, which is fine for the known pictures used here.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace bench {

// Decodes the picture into rows of `stride` bytes of 24-bit RGB. Returns false when the picture
// is not the expected size.
inline bool PlainJpegDecode(const unsigned char* data, std::size_t size, unsigned char* pixels, std::size_t stride,
    int width, int height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const bool sizeMatches = static_cast<int>(info.output_width) == width
        && static_cast<int>(info.output_height) == height && info.output_components == 3;
    if (!sizeMatches) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}
