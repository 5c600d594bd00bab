// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips through the cross-built libjpeg under Wine: pictures encoded here are written to
// disk, decoded by jpegSize, and must come back with the size they were made with; a damaged
// file must be reported, not crash or end the process.
#include "jpeg_size.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

// Compresses a generated picture into memory with libjpeg's default error handler and returns the
// JPEG bytes; three components give RGB, any other count greyscale, at quality 85.
std::vector<unsigned char> encode(unsigned width, unsigned height, int components)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // The colour space is set before jpeg_set_defaults because the defaults are chosen from it.
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * components);
    while (info.next_scanline < height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>((i * 7 + info.next_scanline * 3) & 0xff);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The library's output buffer is copied out and freed here, after jpeg_finish_compress has set
    // its final size.
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    return bytes;
}

// Writes the bytes to a file in the working directory and reopens it, because jpegSize reads from
// an open FILE; the file is removed after decoding. A failed open records a failed expectation and
// returns a default JpegSize, whose ok is false.
JpegSize sizeOfFile(const std::string &name, const std::vector<unsigned char> &bytes)
{
    std::FILE *out = std::fopen(name.c_str(), "wb");
    EXPECT_NE(out, nullptr) << name;
    if (!out)
        return {};
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    std::FILE *in = std::fopen(name.c_str(), "rb");
    EXPECT_NE(in, nullptr) << name;
    if (!in)
        return {};
    JpegSize size = jpegSize(in);
    std::fclose(in);
    std::remove(name.c_str());
    return size;
}

struct Case {
    unsigned width;
    unsigned height;
    int components;
};

// Lets googletest print a parameter as "WIDTHxHEIGHTxCOMPONENTS", for example "7x13x3", in failure
// messages.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.width << "x" << c.height << "x" << c.components;
}

class JpegRoundTrip : public testing::TestWithParam<Case> {};

TEST_P(JpegRoundTrip, DecodesTheSizeItWasEncodedWith)
{
    const Case c = GetParam();
    // Each case gets its own file name, for example "round-trip-7x13-3.jpg".
    const std::string name = "round-trip-" + std::to_string(c.width) + "x" + std::to_string(c.height) + "-"
        + std::to_string(c.components) + ".jpg";
    const JpegSize size = sizeOfFile(name, encode(c.width, c.height, c.components));
    ASSERT_TRUE(size.ok) << size.error;
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
}

// The sizes cover a single pixel, sizes that are not multiples of 8, and tall and wide grey
// pictures. The name generator turns Case{64, 2000, 1} into "64x2000_grey".
INSTANTIATE_TEST_SUITE_P(Sizes, JpegRoundTrip,
                         testing::Values(Case{1, 1, 3}, Case{7, 13, 3}, Case{550, 450, 3}, Case{64, 2000, 1},
                                         Case{1023, 17, 1}),
                         [](const testing::TestParamInfo<Case> &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height)
                                 + (info.param.components == 3 ? "_colour" : "_grey");
                         });

TEST(JpegDamaged, FilesWithoutAWholeHeaderAreReportedWithLibjpegsMessage)
{
    const std::vector<unsigned char> small = encode(40, 30, 3);
    const std::vector<unsigned char> large = encode(550, 450, 3);
    struct Damaged {
        const char *name;
        std::vector<unsigned char> bytes;
        bool decodes; // libjpeg fills a picture cut short with grey rows and only warns
    };
    const std::vector<Damaged> cases = {
        {"empty", {}, false},
        {"only the start marker", {small.begin(), small.begin() + 2}, false},
        {"not a JPEG", std::vector<unsigned char>(100, 'x'), false},
        {"cut in half", {large.begin(), large.begin() + static_cast<long>(large.size() / 2)}, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Damaged &c = cases[i];
        const JpegSize size = sizeOfFile("damaged-" + std::to_string(i) + ".jpg", c.bytes);
        EXPECT_EQ(size.ok, c.decodes) << c.name << ": " << size.error;
        if (c.decodes) {
            EXPECT_EQ(size.width, 550u) << c.name;
            EXPECT_EQ(size.height, 450u) << c.name;
        } else {
            // A failed decode must carry libjpeg's message, which onError formats before it jumps
            // back.
            EXPECT_FALSE(size.error.empty()) << c.name;
        }
    }
}

} // namespace
