// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/TextFileTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace textfile_tests {

namespace fs = std::filesystem;

using platform::CloseFile;
using platform::IOResult;
using platform::ReadLn;

// AssignFile has to come first because Reset opens whatever name the file is bound to; the result
// is whatever IOResult holds after both calls.
int Open(platform::TextFile& file, const std::string& path)
{
    platform::AssignFile(file, path);
    platform::Reset(file);
    return IOResult();
}

std::size_t OpenDescriptorCount()
{
#ifdef _WIN32
    // The C library's descriptors, each of which holds a handle, and the handles of the process
    // where the system counts them (Wine counts none).
    std::size_t count = 0;
    // Descriptors 0 to 8191 are probed one by one; _get_osfhandle returns -1 for one that is not
    // open, so each open descriptor adds one.
    for (int fd = 0; fd < 8192; ++fd)
        count += _get_osfhandle(fd) != -1;
    DWORD handles = 0;
    // If GetProcessHandleCount fails, only the descriptors are counted, so two counts taken around
    // one open still compare like with like.
    if (GetProcessHandleCount(GetCurrentProcess(), &handles))
        count += handles;
    return count;
#else
    std::size_t count = 0;
    // Each entry is one open descriptor; the iterator's own descriptor is counted every time, so
    // it cancels out when two counts are compared.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
#endif
}

void ExpectOpenRefusedWithCode32(platform::TextFile& file)
{
    // Counted before the Reset so that a descriptor the refused open leaves behind shows up as a
    // difference.
    const std::size_t descriptors = OpenDescriptorCount();
    platform::Reset(file);
    EXPECT_EQ(IOResult(), 32);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "the refused open left a descriptor open";
}

void ExpectOpensAndReads(platform::TextFile& file, const std::string& line)
{
    platform::Reset(file);
    // ASSERT rather than EXPECT, so a failed open stops the check before ReadLn runs on a file
    // that is not open.
    ASSERT_EQ(IOResult(), 0);
    std::string read;
    ReadLn(file, read);
    EXPECT_EQ(read, line);
    EXPECT_EQ(IOResult(), 0);
}

// Every line gets lineEnd after it, the last one too: {"a", "b"} with "\r\n" gives "a\r\nb\r\n";
// an empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd)
{
    std::string out;
    for (const auto& line : lines)
        out += line + lineEnd;
    return out;
}

void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    // Stops at a size mismatch, so the loop below never indexes past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Both lines must be under 200 bytes to be printed; otherwise only their lengths are
        // printed, so one huge line cannot flood the output.
        if (expected[i].size() < 200 && actual[i].size() < 200) {
            EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
        } else {
            EXPECT_TRUE(actual[i] == expected[i]) << "line " << i + 1 << " differs: length "
                                                  << actual[i].size() << ", expected "
                                                  << expected[i].size();
        }
    }
}

void TextFile::SetUp()
{
    m_folder = tests::MakeTemporaryFolder(tests::TemporaryBase(), "textfiletest.");
    IOResult(); // start every test with no pending code
}

void TextFile::TearDown()
{
    EXPECT_EQ(IOResult(), 0) << "the test left a code pending";
    std::error_code error;
    // The error_code overload does not throw, so a folder that cannot be removed does not add a
    // failure after the test's own checks.
    fs::remove_all(tests::PathOf(m_folder), error);
}

std::string TextFile::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = Path(name);
    // Binary mode writes the bytes unchanged, so line ends such as "\r\n" reach the file as given
    // on every system.
    std::ofstream out(tests::PathOf(path), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
    return path;
}

std::vector<std::string> TextFile::ReadLines(const std::string& path, std::size_t count)
{
    platform::TextFile file;
    // A failed open is only an expectation: the reads still run and report their own codes.
    EXPECT_EQ(Open(file, path), 0) << "Reset " << path;
    std::vector<std::string> lines(count);
    for (std::size_t i = 0; i < count; ++i) {
        ReadLn(file, lines[i]);
        EXPECT_EQ(IOResult(), 0) << "ReadLn of line " << i + 1;
    }
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0) << "CloseFile";
    return lines;
}

// gtest calls PrintTo to show a parameter, so each open case appears by its name.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

}
