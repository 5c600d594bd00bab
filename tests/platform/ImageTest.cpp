// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Image.h"
#include "platform/qt/QtAccess.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/WindowTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <QTest>
#include <QWidget>

using namespace platform;

// The program's two windows, built afresh for each test.
class Image : public ProgramWindows {};

TEST_F(Image, ThePictureIsDecodedAtItsFirstPaintAndServesEveryLaterPaint)
{
    TImage* image = Form1->Image1;
    EXPECT_EQ(image->PictureWidth(), 550);
    EXPECT_EQ(image->PictureHeight(), 450);
    EXPECT_EQ(image->Width(), 550);
    EXPECT_EQ(image->Height(), 450);
    // Building the window read only the header.
    EXPECT_EQ(Bitmap(*image), nullptr);

    Form1->Show();
    ASSERT_TRUE(WaitFor([&] { return Bitmap(*image) != nullptr; }));
    const QImage* bitmap = Bitmap(*image);
    EXPECT_EQ(bitmap->width(), 550);
    EXPECT_EQ(bitmap->height(), 450);
    EXPECT_EQ(bitmap->depth(), 24);

    QImage shown = QtWidget(Form1)->grab().toImage();
    EXPECT_EQ(Bitmap(*image), bitmap);
    // A point of sky between the buttons shows the picture, not the window's button face.
    QColor sky = shown.pixelColor(100, 300);
    EXPECT_GT(sky.blue(), sky.red() + 30) << sky.name().toStdString();
    EXPECT_TRUE(errors.empty());
}

TEST_F(Image, APictureThatFailsToDecodeIsReportedOnceAndThenPaintsNothing)
{
    std::string damaged = tests::WithBadHuffmanTable(tests::ReadBackground());
    ASSERT_FALSE(damaged.empty());
    TImage* image = Form1->Image1;
    image->LoadPicture(damaged);
    Form1->Show();
    // Each paint tries the picture again unless it has failed before. A failure is reported once
    // the event loop is back in control: the reports posted by a paint are delivered right after
    // it, so every report that five rounds of painting make has arrived when they are over.
    for (int i = 0; i < 5; ++i) {
        QtWidget(Form1)->grab();
        QtWidget(image)->repaint();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(errors, (std::vector<std::string> { "JPEG error #" + std::to_string(JERR_BAD_HUFF_TABLE) + "." }));
    EXPECT_TRUE(image->DecodingFailed());
    EXPECT_EQ(Bitmap(*image), nullptr);
}

TEST_F(Image, ADamagedPictureHeaderIsAJpegError)
{
    try {
        Form1->Image1->LoadPicture("not a picture");
        FAIL() << "accepted";
    } catch (const EJPEG& error) {
        EXPECT_EQ(error.Message(), "JPEG error #" + std::to_string(JERR_NO_SOI));
    }
}
