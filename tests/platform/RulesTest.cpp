// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

using namespace platform;

// The folder is everything up to the last slash, so dots in it do not count; the rest is cut at
// its first dot, and every letter after the first is lowered, Cyrillic included.
// "/opt/PROJECT1.EXE" gives "PROJECT1", then "Project1"; ".hidden" is cut at once and gives an
// empty title.
TEST(RulesApplicationTitle, DropsFolderAndEverythingFromTheFirstDotAndLowersAllButTheFirstLetter)
{
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        { "/work/main/build/pascal-loops", "pascal-loops" },
        { "/usr/bin/Pascal-Loops", "Pascal-loops" },
        { "/opt/PROJECT1.EXE", "Project1" },
        { "/opt/my.program.bin", "my" },
        { "relative/dir/Zyx", "Zyx" },
        { "noFolder", "nofolder" },
        { "/folder.with.dots/Prog", "Prog" },
        { "/opt/ПРОГРАММА.exe", "Программа" },
        { "/opt/.hidden", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title) << c.path;
}

// The last byte is compared with '.': '?', ':' and '/' lie above it and get a stop, while '!',
// ')', ',', '-', the blank and '.' itself do not. A Cyrillic last letter counts as above, and an
// empty message stays empty.
TEST(RulesErrorBoxText, AppendsAFullStopOnlyAfterCharactersAboveTheFullStop)
{
    const struct {
        const char* message;
        const char* text;
    } cases[] = {
        { "File not found", "File not found." },
        { "I/O error 104", "I/O error 104." },
        { "Why?", "Why?." },
        { "Note:", "Note:." },
        { "Ошибка", "Ошибка." },
        { "Done.", "Done." },
        { "One, two,", "One, two," },
        { "Stop!", "Stop!" },
        { "(see above)", "(see above)" },
        { "Trailing blank ", "Trailing blank " },
        { "Minus -", "Minus -" },
        { "Slash /", "Slash /." },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(c.message), c.text) << '"' << c.message << '"';
}

// Each coordinate is the desktop origin plus half the spare room, rounded down and never below the
// origin: (1024 − 550) / 2 = 237, (1025 − 550) / 2 = 237 as well, a window 659 wide on 640 gives
// 0, and −1920 + (3840 − 550) / 2 = −275.
TEST(RulesCentreOnDesktop, CentresByWholePixelsAndNeverLeavesTheDesktopOrigin)
{
    const struct {
        TRect desktop;
        int width, height;
        TPoint at;
    } cases[] = {
        { { 0, 0, 1024, 768 }, 550, 450, { 237, 159 } },
        { { 0, 0, 1024, 768 }, 659, 474, { 182, 147 } },
        { { 0, 0, 1025, 769 }, 550, 450, { 237, 159 } },
        // Two monitors side by side: the desktop is the whole area spanned by both.
        { { 0, 0, 3840, 1080 }, 550, 450, { 1645, 315 } },
        // A window larger than the desktop stands at its top left corner.
        { { 0, 0, 640, 480 }, 659, 474, { 0, 3 } },
        { { 0, 0, 500, 400 }, 550, 450, { 0, 0 } },
        // A desktop whose origin is not the primary monitor's corner.
        { { -1920, 0, 3840, 1080 }, 550, 450, { -275, 315 } },
    };
    for (const auto& c : cases) {
        TPoint at = CentreOnDesktop(c.desktop, c.width, c.height);
        EXPECT_EQ(at.x, c.at.x) << c.desktop.width << "x" << c.desktop.height << " for " << c.width;
        EXPECT_EQ(at.y, c.at.y) << c.desktop.width << "x" << c.desktop.height << " for " << c.height;
    }
}
