// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the width and the height of the JPEG picture named on the command line, as
// "WIDTH HEIGHT"; an unreadable file is reported on the error stream with exit code 1.
#include "jpeg_size.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: jpeg-size PICTURE.jpg\n");
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot be opened\n", argv[1]);
        return 1;
    }
    const JpegSize size = jpegSize(file);
    std::fclose(file);
    if (!size.ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], size.error.c_str());
        return 1;
    }
    std::printf("%u %u\n", size.width, size.height);
    return 0;
}
