// SPDX-License-Identifier: GPL-3.0-or-later
// The text-file input's open on Windows: the system's own codes for a missing file or folder, a
// folder and the reserved device names refused, the sharing rules against writers held by other
// handles, and Cyrillic names of files and folders.
#include "platform/TextFile.h"
#include "tests/platform/TextFileTestSupport.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using platform::AssignFile;
using platform::CloseFile;
using platform::IOResult;
using platform::ReadLn;
using platform::Reset;
using namespace textfile_tests;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The Windows cases of the text-file input, on the fixture its portable tests share.
class TextFileWindows : public TextFile {};

std::wstring Wide(const std::string& utf8)
{
    return tests::PathOf(utf8).wstring();
}

// A handle of another opener of the file, with the access and sharing it asks for, closed when
// it goes.
class Opener {
public:
    Opener(const std::string& path, DWORD access, DWORD share)
        : m_handle(CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
        , m_error(m_handle == INVALID_HANDLE_VALUE ? GetLastError() : 0)
    {
    }
    ~Opener()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;

    bool Opened() const { return m_handle != INVALID_HANDLE_VALUE; }
    DWORD Error() const { return m_error; }

private:
    HANDLE m_handle;
    DWORD m_error;
};

// Whether a writer that shares the file with everyone could open it now.
bool WriterCanOpen(const std::string& path)
{
    const Opener writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return writer.Opened();
}

}

// The names Windows itself reserves, and the names its calls refuse, with the code of each.
INSTANTIATE_TEST_SUITE_P(WindowsCases, TextFileOpenError,
    testing::Values(
        OpenCase{"MissingFileWithBackslashes", [](const std::string& f) { return f + "\\" + kQuestionFile; }, 2},
        OpenCase{"MissingFolderWithBackslashes",
            [](const std::string& f) { return f + "\\no-folder\\" + kQuestionFile; }, 3},
        OpenCase{"MissingCyrillicFileInACyrillicFolder",
            [](const std::string& f) {
                const std::string folder = f + "\\Учитель";
                return fs::create_directory(tests::PathOf(folder)) ? folder + "\\Вопросы.txt" : std::string();
            },
            2},
        OpenCase{"MissingCyrillicFolder", [](const std::string& f) { return f + "\\Учитель\\Вопросы.txt"; }, 3},
        OpenCase{"FolderWithBackslashes",
            [](const std::string& f) {
                const std::string p = f + "\\Папка";
                return fs::create_directory(tests::PathOf(p)) ? p : std::string();
            },
            5},
        OpenCase{"NullDevice", [](const std::string&) { return "NUL"s; }, 5},
        OpenCase{"NullDeviceInAFolder", [](const std::string& f) { return f + "\\NUL"; }, 5},
        OpenCase{"NullDeviceByItsDevicePath", [](const std::string&) { return "\\\\.\\NUL"s; }, 5}),
    [](const auto& info) { return info.param.name; });

// The console is refused whether the system opens it (a device, refused as denied) or, for a
// program without a console, refuses it itself (Wine says "invalid handle", 6).
TEST_F(TextFileWindows, TheConsoleIsRefused)
{
    for (const std::string name : { "CON", "con", "CONIN$" }) {
        SCOPED_TRACE(name);
        const std::size_t descriptors = OpenDescriptorCount();
        platform::TextFile file;
        const int code = Open(file, name);
        EXPECT_TRUE(code == 5 || code == 6) << code;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "a handle was left open";
    }
}

TEST_F(TextFileWindows, AFileHeldOpenForWritingByAnotherHandleGivesCode32)
{
    const std::string path = Write(kQuestionFile, "+a\r\n");
    platform::TextFile file;
    AssignFile(file, path);
    {
        // As an editor holds a file it is saving: open for writing, sharing it with readers.
        const Opener writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.Opened()) << writer.Error();
        ExpectOpenRefusedWithCode32(file);
    }
    // Once the writer has let go, the same file opens and reads.
    ExpectOpensAndReads(file, "+a");
}

TEST_F(TextFileWindows, OtherReadersMayShareTheFileOnWindows)
{
    const std::string path = Write(kQuestionFile, "+a\r\n");
    const Opener reader(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.Opened()) << reader.Error();
    platform::TextFile first;
    platform::TextFile second;
    EXPECT_EQ(Open(first, path), 0);
    EXPECT_EQ(Open(second, path), 0);
    std::string line;
    ReadLn(second, line);
    EXPECT_EQ(line, "+a");
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFileWindows, AnOpenFileKeepsWritersOutUntilItIsClosed)
{
    const std::string path = Write(kQuestionFile, "+a\r\n");
    ASSERT_TRUE(WriterCanOpen(path));
    {
        platform::TextFile file;
        ASSERT_EQ(Open(file, path), 0);
        {
            const Opener writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
            EXPECT_FALSE(writer.Opened());
            EXPECT_EQ(writer.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        EXPECT_TRUE(Opener(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE).Opened())
            << "a reader may still open it";

        CloseFile(file);
        ASSERT_EQ(IOResult(), 0);
        EXPECT_TRUE(WriterCanOpen(path)) << "CloseFile must let the file go";

        Reset(file);
        ASSERT_EQ(IOResult(), 0);
        EXPECT_FALSE(WriterCanOpen(path));

        AssignFile(file, path);
        EXPECT_TRUE(WriterCanOpen(path)) << "rebinding closes the open file";
        EXPECT_EQ(IOResult(), 0);

        Reset(file);
        ASSERT_EQ(IOResult(), 0);
        EXPECT_FALSE(WriterCanOpen(path));
    }
    EXPECT_TRUE(WriterCanOpen(path)) << "the destructor must let the file go";
}

TEST_F(TextFileWindows, MoveAssignmentLetsTheReplacedFileGoOnWindows)
{
    const std::string pathA = Write("a.txt", "a\r\n");
    const std::string pathB = Write("b.txt", "b\r\n");
    platform::TextFile a;
    platform::TextFile b;
    ASSERT_EQ(Open(a, pathA), 0);
    ASSERT_EQ(Open(b, pathB), 0);
    const std::size_t handles = OpenDescriptorCount();

    a = std::move(b);
    EXPECT_EQ(OpenDescriptorCount(), handles - 1);
    EXPECT_TRUE(WriterCanOpen(pathA));
    EXPECT_FALSE(WriterCanOpen(pathB));
    std::string line;
    ReadLn(a, line);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFileWindows, AReadOnlyFileOpensAndAMissingOneIsNotCreated)
{
    const std::string path = Write(kQuestionFile, "+a\r\n");
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    platform::TextFile file;
    EXPECT_EQ(Open(file, path), 0);
    std::string line;
    ReadLn(file, line);
    EXPECT_EQ(line, "+a");
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(Open(file, Path("absent.txt")), 2);
    EXPECT_FALSE(fs::exists(tests::PathOf(Path("absent.txt"))));
}

// A teacher's folder and file with Russian names, in Windows-1251 and in UTF-16 as Notepad
// saves "Unicode", with the separators Windows writes.
TEST_F(TextFileWindows, ACyrillicFileInACyrillicFolderIsRead)
{
    const std::string folder = m_folder + "\\Учитель Пётр\\Тесты по циклам";
    ASSERT_TRUE(fs::create_directories(tests::PathOf(folder)));
    const std::vector<std::string> lines = { "?Какой цикл проверяет условие после тела?", "-for", "-while",
        "+repeat" };
    const std::pair<std::string, std::string> files[] = {
        { "Вопросы ёж.txt", tests::ToCp1251(Join(lines, "\r\n")) },
        { "Вопросы Юникод.txt", tests::ToUtf16WithMark(Join(lines, "\r\n"), true) },
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = folder + "\\" + name;
        {
            std::ofstream out(tests::PathOf(path), std::ios::binary);
            out << bytes;
        }
        ASSERT_NE(GetFileAttributesW(Wide(path).c_str()), INVALID_FILE_ATTRIBUTES)
            << "the file was not made under its Russian name";
        ExpectLines(ReadLines(path, lines.size() + 1), { lines[0], lines[1], lines[2], lines[3], "" });
    }
}

TEST_F(TextFileWindows, ABareNameIsLookedUpInTheCurrentFolderOnWindows)
{
    wchar_t previous[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(m_folder).c_str()));
    platform::TextFile file;
    const int missing = Open(file, kQuestionFile);
    {
        std::ofstream out(tests::PathOf(Path(kQuestionFile)), std::ios::binary);
        out << "+here\r\n";
    }
    const int present = Open(file, kQuestionFile);
    std::string line;
    ReadLn(file, line);
    CloseFile(file);
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(missing, 2) << "the missing file is reported as a missing file, not a missing folder";
    EXPECT_EQ(present, 0);
    EXPECT_EQ(line, "+here");
    EXPECT_EQ(IOResult(), 0);
}
