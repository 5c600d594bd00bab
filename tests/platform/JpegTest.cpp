// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Jpeg.h"
#include "tests/support/JpegFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

using namespace platform;

using namespace tests;

TEST(Jpeg, TheBackgroundIsABaselineColourPictureOf550By450)
{
    std::string jpeg = ReadBackground();
    ASSERT_FALSE(jpeg.empty());
    JpegHeader header;
    ASSERT_EQ(JpegReadHeader(Bytes(jpeg), jpeg.size(), &header), 0);
    EXPECT_EQ(header.width, 550);
    EXPECT_EQ(header.height, 450);
    EXPECT_EQ(header.components, 3);
    // A baseline picture has a start-of-frame 0 marker and no progressive one.
    EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(jpeg.find("\xFF\xC2"), std::string::npos);
}

TEST(Jpeg, DecodesTheWholePictureIntoRgbRows)
{
    std::string jpeg = ReadBackground();
    std::vector<unsigned char> pixels(550 * 450 * 3, 0);
    ASSERT_EQ(JpegDecodeRgb(Bytes(jpeg), jpeg.size(), pixels.data(), 550 * 3, 550, 450), 0);
    // The lower part of the picture is sky: blue above red at a point between the buttons.
    const unsigned char* sky = &pixels[(300 * 550 + 100) * 3];
    EXPECT_GT(sky[2], sky[0]);
    // The bottom right pixel was written too.
    const unsigned char* last = &pixels[(449 * 550 + 549) * 3];
    EXPECT_GT(last[0] + last[1] + last[2], 0);
}

TEST(Jpeg, FailuresComeBackAsLibjpegMessageCodes)
{
    std::string jpeg = ReadBackground();
    JpegHeader header;
    EXPECT_EQ(JpegReadHeader(Bytes(jpeg), 0, &header), JERR_INPUT_EMPTY);
    std::string notJpeg = "GIF89a this is not a JPEG file";
    EXPECT_EQ(JpegReadHeader(Bytes(notJpeg), notJpeg.size(), &header), JERR_NO_SOI);

    // A picture whose start-of-frame claims zero lines fails at the header.
    std::string damaged = jpeg;
    size_t sof = damaged.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    damaged[sof + 5] = 0;
    damaged[sof + 6] = 0;
    int code = JpegReadHeader(Bytes(damaged), damaged.size(), &header);
    EXPECT_EQ(code, JERR_EMPTY_IMAGE);

    // A picture whose header reads but whose data cannot be decoded fails at the decoding.
    std::string badTable = WithBadHuffmanTable(jpeg);
    ASSERT_FALSE(badTable.empty());
    ASSERT_EQ(JpegReadHeader(Bytes(badTable), badTable.size(), &header), 0);
    std::vector<unsigned char> pixels(550 * 450 * 3);
    EXPECT_EQ(JpegDecodeRgb(Bytes(badTable), badTable.size(), pixels.data(), 550 * 3, 550, 450), JERR_BAD_HUFF_TABLE);

    // A decoder asked for the wrong size refuses instead of writing past the buffer.
    std::vector<unsigned char> small(10 * 10 * 3);
    EXPECT_EQ(JpegDecodeRgb(Bytes(jpeg), jpeg.size(), small.data(), 30, 10, 10), JpegSizeMismatch);
}
