// SPDX-License-Identifier: GPL-3.0-or-later
// The real build/pascal-loops-check, run as a teacher runs it in a terminal without a display.

#include "tests/support/CheckerSupport.h"
#include "tests/support/QuestionFileFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using namespace tests;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class CheckerCommand : public testing::Test {
protected:
    ScratchFolder folder;

    // Returns the folder's path joined with "/" and the name, so a name such as "тесты/мой
    // тест.txt" gives a path inside that subfolder; tests pass the bare name to the checker and
    // use this path for chmod and open.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        folder.Write(name, bytes);
        return folder.Path() + "/" + name;
    }
};

// An empty line between two blocks shifts every later block: the question lines that follow
// begin with "+" or "-" or have their options' markers in the wrong places; --all shows it all.
TEST_F(CheckerCommand, AnEmptyLineIsReportedFirstAndItsShiftAfterIt)
{
    std::vector<std::string> lines = SampleLines();
    lines.insert(lines.begin() + 4, "");
    Write("shifted.txt", Cp1251File(lines));
    const CheckerRun run = RunChecker({ "--all", "shifted.txt" }, folder.Path());
    // Status 1 means the file has at least one error.
    EXPECT_EQ(run.status, 1);
    const std::vector<Printed> diagnostics = Diagnostics(run);
    // Asserted first, so that diagnostics[0] and back() are never read from an empty vector.
    ASSERT_GE(diagnostics.size(), 2u) << run.out;
    EXPECT_EQ(diagnostics[0].line, 5);
    EXPECT_EQ(diagnostics[0].severity, "ошибка");
    EXPECT_NE(diagnostics[0].text.find("все следующие блоки сдвинутся"), std::string::npos);
    // Line 61, the sample's last line pushed out of the test, is text the test never reads.
    EXPECT_EQ(diagnostics.back().line, 61);
}

// Indices 17 and 30 stay in UTF-8 while every other line is converted to Windows-1251, so UTF-8 is
// the rarer encoding and its first line is 17 + 1 = 18. A warning alone leaves the status at 0,
// and the mix is reported once, not at each rarer line.
TEST_F(CheckerCommand, MixedEncodingsAreReportedAtTheRarerOnesFirstLine)
{
    std::vector<std::string> lines = SampleLines();
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i)
        bytes += (i == 17 || i == 30 ? lines[i] : ToCp1251(lines[i])) + "\r\n";
    Write("mixed.txt", bytes);
    const CheckerRun run = RunChecker({ "mixed.txt" }, folder.Path());
    EXPECT_EQ(run.status, 0) << run.out;
    const std::vector<Printed> diagnostics = Diagnostics(run);
    ASSERT_EQ(diagnostics.size(), 1u) << run.out;
    EXPECT_EQ(diagnostics[0].line, 18);
    EXPECT_EQ(diagnostics[0].severity, "предупреждение");
    EXPECT_NE(diagnostics[0].text.find("UTF-8"), std::string::npos);
}

// A control character is found whatever the file's encoding, at its column in characters.
TEST_F(CheckerCommand, ControlCharactersInEveryEncoding)
{
    const std::vector<std::string> lines = SampleLines();
    std::string utf8;
    for (std::size_t i = 0; i < lines.size(); ++i)
        utf8 += (i == 30 ? lines[i].substr(0, 1) + "\xC2\x85" + lines[i].substr(1) : lines[i]) + "\r\n";
    std::string cp1251 = Cp1251File(lines);
    const std::size_t line31 = [&] {
        std::size_t at = 0;
        for (int i = 0; i < 30; ++i)
            at = cp1251.find('\n', at) + 1;
        return at;
    }();
    // Windows-1251 has one byte per character, so inserting one byte after the line's first byte
    // puts it at column 2.
    cp1251.insert(line31 + 1, "\x98");
    std::string utf16Text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        utf16Text += (i == 30 ? lines[i].substr(0, 1) + "\x01" + lines[i].substr(1) : lines[i]) + "\r\n";
    const struct {
        const char* name;
        std::string bytes;
        const char* code;
    } files[] = {
        { "UTF-8 with U+0085", utf8, "U+0085" },
        { "Windows-1251 with the unassigned byte 98", cp1251, "U+0098" },
        { "UTF-16 with U+0001", ToUtf16WithMark(utf16Text, true), "U+0001" },
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // The same file name is rewritten in each round.
        Write("controls.txt", file.bytes);
        const CheckerRun run = RunChecker({ "controls.txt" }, folder.Path());
        // A control character is an error, so the status is 1.
        EXPECT_EQ(run.status, 1);
        const std::vector<Printed> diagnostics = Diagnostics(run);
        ASSERT_EQ(diagnostics.size(), 1u) << run.out;
        EXPECT_EQ(diagnostics[0].line, 31);
        EXPECT_EQ(diagnostics[0].column, 2);
        EXPECT_NE(diagnostics[0].text.find(file.code), std::string::npos) << diagnostics[0].text;
    }
}

// An option line of many megabytes is measured and reported like any other, quickly.
TEST_F(CheckerCommand, AHugeLineIsMeasuredAndQuotedShort)
{
    std::vector<std::string> lines = SampleLines();
    std::string huge = "-";
    // 30u << 20 is 31457280 bytes, the size the loop grows the UTF-8 text to.
    huge.reserve(30u << 20);
    while (huge.size() < (30u << 20))
        huge += "очень длинный вариант ";
    // Line 42 holds the huge option, with the marker it had, Windows-1251 like the rest.
    huge[0] = lines[41][0];
    std::string bytes = Cp1251File(std::vector<std::string>(lines.begin(), lines.begin() + 41));
    // Converted to Windows-1251 the line is shorter than in UTF-8, since each Cyrillic letter
    // takes one byte there instead of two, but it is still many megabytes.
    bytes += ToCp1251(huge) + "\r\n";
    bytes += Cp1251File(std::vector<std::string>(lines.begin() + 42, lines.end()));
    Write("huge.txt", bytes);
    const CheckerRun run = RunChecker({ "huge.txt" }, folder.Path());
    // The over-wide option is only a warning, so the status is 0.
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<Printed> diagnostics = Diagnostics(run);
    // Only the first 2000 bytes are shown on failure, in case the output quotes the whole line.
    ASSERT_EQ(diagnostics.size(), 1u) << run.out.substr(0, 2000);
    EXPECT_EQ(diagnostics[0].line, 42);
    EXPECT_NE(diagnostics[0].text.find("шире своей кнопки"), std::string::npos);
    // Output under 2000 bytes shows the huge line is quoted shortened rather than in full.
    EXPECT_LT(run.out.size(), 2000u);
}

// ---------------------------------------------------------------------------------------------
// Clean files

TEST_F(CheckerCommand, TheSampleIsReadyForTheTestInEveryEncoding)
{
    // SampleBytes is Windows-1251; its UTF-8 form is the base for the UTF-8, marked UTF-8 and both
    // UTF-16 files.
    const std::string utf8 = Convert(SampleBytes(), "CP1251", "UTF-8");
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        { "Windows-1251", SampleBytes() },
        { "UTF-8", utf8 },
        { "UTF-8 with its mark", "\xEF\xBB\xBF" + utf8 },
        { "UTF-16 LE", ToUtf16WithMark(utf8, true) },
        { "UTF-16 BE", ToUtf16WithMark(utf8, false) },
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Write("clean.txt", file.bytes);
        const CheckerRun run = RunChecker({ "clean.txt" }, folder.Path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // A clean file prints exactly one line, the summary, and nothing on standard error.
        ASSERT_EQ(run.outLines.size(), 1u) << run.out;
        EXPECT_EQ(run.outLines[0], "Файл clean.txt готов к тесту: ошибок и предупреждений нет.");
    }
}

TEST_F(CheckerCommand, WithoutAFileItChecksZyxVoprInTheCurrentFolder)
{
    std::vector<std::string> lines = SampleLines();
    lines[2][0] = '-';
    Write("Zyx_vopr.txt", Cp1251File(lines));
    // No arguments: the checker reads Zyx_vopr.txt in the folder it runs in and names it by that
    // bare name.
    const CheckerRun run = RunChecker({}, folder.Path());
    EXPECT_EQ(run.status, 1);
    const std::vector<Printed> diagnostics = Diagnostics(run);
    ASSERT_EQ(diagnostics.size(), 1u) << run.out;
    EXPECT_EQ(diagnostics[0].file, "Zyx_vopr.txt");
    EXPECT_EQ(diagnostics[0].line, 1);
    // A count of 1 takes the singular "ошибка".
    EXPECT_EQ(run.outLines.back(), "Итого: 1 ошибка, 0 предупреждений. Исправьте ошибки, иначе тест пройдёт неправильно.");
}

TEST_F(CheckerCommand, TheFileIsNamedAsGiven)
{
    fs::create_directory(folder.Path() + "/тесты");
    std::vector<std::string> lines = SampleLines();
    lines.resize(59);
    Write("тесты/мой тест.txt", Cp1251File(lines));
    // The path, with Cyrillic letters, a space and a leading "./", must come back in the
    // diagnostic exactly as given.
    const CheckerRun run = RunChecker({ "./тесты/мой тест.txt" }, folder.Path());
    const std::vector<Printed> diagnostics = Diagnostics(run);
    ASSERT_EQ(diagnostics.size(), 1u) << run.out;
    EXPECT_EQ(diagnostics[0].file, "./тесты/мой тест.txt");
    EXPECT_EQ(diagnostics[0].line, 60);
}

// ---------------------------------------------------------------------------------------------
// Files that cannot be read, and wrong command lines: status 2, the reason on standard error

TEST_F(CheckerCommand, AFileThatCannotBeReadGivesStatus2AndTheReason)
{
    fs::create_directory(folder.Path() + "/folder");
    const CheckerRun missing = RunChecker({ "missing.txt" }, folder.Path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "pascal-loops-check: missing.txt: файл не найден\n");

    // With no argument and no Zyx_vopr.txt the default name is reported.
    const CheckerRun noDefault = RunChecker({}, folder.Path());
    EXPECT_EQ(noDefault.status, 2);
    EXPECT_EQ(noDefault.err, "pascal-loops-check: Zyx_vopr.txt: файл не найден\n");

    const CheckerRun isFolder = RunChecker({ "folder" }, folder.Path());
    EXPECT_EQ(isFolder.status, 2);
    EXPECT_EQ(isFolder.out, "");
    EXPECT_EQ(isFolder.err, "pascal-loops-check: folder: это папка, а не файл\n");

    const CheckerRun noFolder = RunChecker({ "nowhere/Zyx_vopr.txt" }, folder.Path());
    EXPECT_EQ(noFolder.status, 2);
    // Only the prefix is fixed: the reason after the name is not checked.
    EXPECT_EQ(noFolder.err.rfind("pascal-loops-check: nowhere/Zyx_vopr.txt: ", 0), 0u) << noFolder.err;
}

TEST_F(CheckerCommand, AFileWithoutReadPermissionGivesStatus2)
{
    const std::string path = Write("closed.txt", SampleBytes());
    ::chmod(path.c_str(), 0);
    // The superuser reads every file: run as root, the test runs the checker as nobody, who may
    // enter the folder but not read the file.
    const bool asNobody = ::geteuid() == 0;
    if (asNobody)
        ::chmod(folder.Path().c_str(), 0755);
    const CheckerRun run = RunChecker({ "closed.txt" }, folder.Path(), asNobody);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pascal-loops-check: closed.txt: нет прав на чтение файла\n");
}

TEST_F(CheckerCommand, AFileLockedForWritingGivesStatus2)
{
    const std::string path = Write("locked.txt", SampleBytes());
    // Another program holds the file open for writing with a write lock, as an editor may.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Zero-initialised, so l_start and l_len are 0, which locks the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An open-file-description lock; the assertion makes sure the lock is held before the checker
    // runs.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    const CheckerRun run = RunChecker({ "locked.txt" }, folder.Path());
    ::close(fd);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("pascal-loops-check: locked.txt: файл заблокирован", 0), 0u) << run.err;
}

TEST_F(CheckerCommand, AWrongCommandLineGivesStatus2)
{
    // Zyx_vopr.txt exists, so the cases naming it fail only by their other fault; plain.txt is a
    // regular file to be given where a folder is wanted.
    Write("Zyx_vopr.txt", SampleBytes());
    Write("plain.txt", "not a folder");
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        { { "--frobnicate" }, "неизвестный параметр «--frobnicate»" },
        { { "-x", "Zyx_vopr.txt" }, "неизвестный параметр «-x»" },
        { { "Zyx_vopr.txt", "Zyx_vopr.txt" }, "только один файл" },
        { { "--preview" }, "нужно указать папку" },
        { { "--preview=" }, "нужно указать папку" },
        { { "--preview", "a", "--preview", "b" }, "дважды" },
        { { "--preview", "plain.txt" }, "plain.txt: это не папка" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const CheckerRun run = RunChecker(c.arguments, folder.Path());
        // Every case fails before checking anything: status 2, nothing on standard output, and a
        // message on standard error that begins with the program's name.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("pascal-loops-check: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // Nothing was made or changed: no folders a and b, the plain file as it was.
    EXPECT_FALSE(fs::exists(folder.Path() + "/a"));
    EXPECT_FALSE(fs::exists(folder.Path() + "/b"));
    // Reads plain.txt whole, to show the failed --preview left its contents as they were.
    std::ifstream plain(folder.Path() + "/plain.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plain), {}), "not a folder");
}

TEST_F(CheckerCommand, HelpAndVersion)
{
    const CheckerRun help = RunChecker({ "--help" }, folder.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Использование: pascal-loops-check [--all] [--preview ПАПКА] [ФАЙЛ]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const CheckerRun version = RunChecker({ "--version" }, folder.Path());
    EXPECT_EQ(version.status, 0);
    // PROJECT_VERSION is joined to the literals at compile time, so it must be a string literal.
    EXPECT_EQ(version.out, "pascal-loops-check " PROJECT_VERSION "\n");
    // A file named like an option after "--" is a file.
    Write("--help", SampleBytes());
    // "--" ends the options, so "--help" after it is read as a file name and checked like any
    // other.
    const CheckerRun file = RunChecker({ "--", "--help" }, folder.Path());
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.out, "Файл --help готов к тесту: ошибок и предупреждений нет.\n");
}

}
