// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real program under a virtual X server as a user would: it waits for the main window,
// looks at what is painted and presses "Выход". Run as: e2e_probe PROGRAM SAMPLE_FOLDER
// BROKEN_PROGRAM, with DISPLAY naming the server (the test is started through xvfb-run); the
// third program is the same program with a course window that cannot be built.

// GoogleTest comes before Xlib, whose macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string g_program;
std::string g_sampleFolder;
std::string g_brokenProgram;
// One connection for the whole run: while a client stays connected, the server does not reset
// between the tests.
Display* g_display = nullptr;

using Clock = std::chrono::steady_clock;

// The program, started in the sample folder on the test's display, ended if it outlives the test.
class Program {
public:
    // Starts the program, or another one; its standard error goes to errorFile when one is named.
    explicit Program(const char* scaleFactor = nullptr, const std::string& path = g_program,
        const std::string& errorFile = {})
    {
        m_pid = fork();
        if (m_pid == 0) {
            if (chdir(g_sampleFolder.c_str()) != 0)
                _exit(126);
            if (!errorFile.empty()) {
                int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || dup2(fd, 2) < 0)
                    _exit(125);
                close(fd);
                // In the sanitizer build the leak checker would add its list of the suppressions
                // it used to what the program says; a leak is still reported.
                const char* leakOptions = getenv("LSAN_OPTIONS");
                std::string options = std::string(leakOptions ? leakOptions : "") + ":print_suppressions=0";
                setenv("LSAN_OPTIONS", options.c_str(), 1);
            }
            unsetenv("QT_QPA_PLATFORM");
            if (scaleFactor)
                setenv("QT_SCALE_FACTOR", scaleFactor, 1);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // Waits for the program to end; returns its wait status, or nothing if it is still running.
    std::optional<int> WaitForExit(std::chrono::seconds limit)
    {
        auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

std::string WindowName(Display* display, Window window)
{
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// Finds a mapped top-level window by its title.
Window FindWindow(Display* display, const std::string& title)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
                && WindowName(display, children[i]) == title)
                found = children[i];
        }
        if (children)
            XFree(children);
    }
    return found;
}

struct Colour {
    int red, green, blue;
};

Colour PixelAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return { -1, -1, -1 };
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return { static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF) };
}

bool IsSky(const Colour& c)
{
    return c.blue > c.red + 30 && c.blue > 120;
}

// Polls the condition until it holds or the seconds have passed; returns whether it held.
bool WaitUntil(int seconds, const std::function<bool()>& condition)
{
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// Where a window's client area stands on the screen.
std::pair<int, int> ScreenPosition(Display* display, Window window)
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return { x, y };
}

void Click(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
}

}

namespace {

// Waits for the program's main window; returns 0 if it does not appear.
Window WaitForMainWindow(Display* display)
{
    Window window = 0;
    WaitUntil(30, [&] { return (window = FindWindow(display, "Обучаяющая программа")) != 0; });
    return window;
}

// Clicks «Выход», which stands at 192, 392, 177 x 33 (times the scale), and expects the program to
// end at once with status 0.
void PressExitAndExpectAnEnd(Display* display, Program& program, int x, int y, int scale)
{
    Click(display, x + scale * (192 + 88), y + scale * (392 + 16));
    std::optional<int> status = program.WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "the program did not end after Выход";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}

TEST(EndToEnd, TheMainWindowAppearsCentredWithItsPictureAndExitEndsTheProgram)
{
    Display* display = g_display;
    ASSERT_NE(display, nullptr) << "no X display";
    Program program;

    Window window = WaitForMainWindow(display);
    ASSERT_NE(window, 0u) << "the main window did not appear";

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 550);
    EXPECT_EQ(attributes.height, 450);
    auto [x, y] = ScreenPosition(display, window);
    int screenWidth = DisplayWidth(display, DefaultScreen(display));
    int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // There is no window manager here, so the window has no frame and its extent is its client area.
    EXPECT_EQ(x, (screenWidth - 550) / 2);
    EXPECT_EQ(y, (screenHeight - 450) / 2);

    // The picture is painted: points of sky beside and between the buttons are blue, not button face.
    const int skyPoints[][2] = { { 100, 300 }, { 450, 250 }, { 300, 230 }, { 150, 180 } };
    WaitUntil(20, [&] {
        for (const auto& point : skyPoints) {
            if (!IsSky(PixelAt(display, x + point[0], y + point[1])))
                return false;
        }
        return true;
    });
    for (const auto& point : skyPoints) {
        Colour c = PixelAt(display, x + point[0], y + point[1]);
        EXPECT_TRUE(IsSky(c)) << "at " << point[0] << "," << point[1] << ": " << c.red << " " << c.green << " "
                              << c.blue;
    }

    PressExitAndExpectAnEnd(display, program, x, y, 1);
}

TEST(EndToEnd, AtAScaleFactorOfTwoTheWindowIsTwiceTheSizeWithThePictureSmoothlyScaled)
{
    Display* display = g_display;
    ASSERT_NE(display, nullptr) << "no X display";
    Program program("2");
    Window window = WaitForMainWindow(display);
    ASSERT_NE(window, 0u) << "the main window did not appear";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1100);
    EXPECT_EQ(attributes.height, 900);
    auto [x, y] = ScreenPosition(display, window);

    // Once painted, the sky stands where it stood, at twice the distance, and neighbouring
    // device pixels differ only a little: the picture is interpolated, not doubled in blocks.
    EXPECT_TRUE(WaitUntil(20, [&] {
        return IsSky(PixelAt(display, x + 200, y + 600)) && IsSky(PixelAt(display, x + 900, y + 500));
    }));
    // Nearest-neighbour scaling would repeat every picture row on two device rows; a smooth
    // scaling makes many of those pairs differ.
    int differing = 0;
    for (int row = 0; row < 200; ++row) {
        Colour upper = PixelAt(display, x + 200, y + 400 + 2 * row);
        Colour lower = PixelAt(display, x + 200, y + 401 + 2 * row);
        differing += upper.red != lower.red || upper.green != lower.green || upper.blue != lower.blue;
    }
    // Seen here: about 140 of the 200 pairs differ when smooth, under 10 when the rows are doubled.
    EXPECT_GE(differing, 50);
    // The button «Выход» is twice its size: its face is at 2 × (192 + 88), 2 × (392 + 16).
    Colour face = PixelAt(display, x + 2 * 200, y + 2 * 408);
    EXPECT_FALSE(IsSky(face)) << face.red << " " << face.green << " " << face.blue;
    PressExitAndExpectAnEnd(display, program, x, y, 2);
}

TEST(EndToEnd, AWindowThatCannotBeBuiltIsReportedInOneLineAndInTheBoxAndTheProgramEndsWithStatus1)
{
    Display* display = g_display;
    ASSERT_NE(display, nullptr) << "no X display";
    char errorFile[] = "/tmp/pascal-loops-e2e-XXXXXX";
    int fd = mkstemp(errorFile);
    ASSERT_GE(fd, 0);
    close(fd);
    auto readErrors = [&] {
        std::ifstream in(errorFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Program program(nullptr, g_brokenProgram, errorFile);

    // The standard error box, titled with the program's name, says what failed.
    const std::string title = g_brokenProgram.substr(g_brokenProgram.rfind('/') + 1);
    Window box = 0;
    WaitUntil(30, [&] { return (box = FindWindow(display, title)) != 0; });
    ASSERT_NE(box, 0u) << "no error box appeared; standard error: " << readErrors();
    // The line on standard error is there before the box: the program, the file and line of the
    // definition, and the fault.
    std::string errors = readErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind(title + ": ", 0), 0u) << errors;
    EXPECT_NE(errors.find("Form2.form("), std::string::npos) << errors;
    EXPECT_NE(errors.find("unknown class TSpeedButton"), std::string::npos) << errors;

    // OK (Enter on the box) ends the program with status 1, with nothing more said.
    XSetInputFocus(display, box, RevertToParent, CurrentTime);
    XSync(display, False);
    std::optional<int> status;
    for (int attempt = 0; attempt < 5 && !status; ++attempt) {
        KeyCode enter = XKeysymToKeycode(display, XK_Return);
        XTestFakeKeyEvent(display, enter, True, 0);
        XTestFakeKeyEvent(display, enter, False, 0);
        XFlush(display);
        status = program.WaitForExit(std::chrono::seconds(4));
    }
    ASSERT_TRUE(status.has_value()) << "the program did not end after OK";
    EXPECT_TRUE(WIFEXITED(*status)) << "the program ended by a signal: " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(readErrors(), errors);
    unlink(errorFile);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM SAMPLE_FOLDER BROKEN_PROGRAM\n", argv[0]);
        return 2;
    }
    g_program = argv[1];
    g_sampleFolder = argv[2];
    g_brokenProgram = argv[3];
    g_display = XOpenDisplay(nullptr);
    int result = RUN_ALL_TESTS();
    if (g_display)
        XCloseDisplay(g_display);
    return result;
}
