// SPDX-License-Identifier: GPL-3.0-or-later
// The text-file input on a POSIX system: the kinds of file that are not regular files, the
// rights and limits of the process, the shared lock that an open file holds, and the reads
// that the kernel counts.
#include "platform/TextFile.h"
#include "tests/platform/TextFileTestSupport.h"
#include "tests/support/QuestionFileFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

using platform::AssignFile;
using platform::CheckIOResult;
using platform::CloseFile;
using platform::EInOutError;
using platform::IOResult;
using platform::ReadLn;
using platform::Reset;
using tests::ToCp1251;

using namespace textfile_tests;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The POSIX cases of the text-file input, on the fixture its portable tests share.
class TextFilePosix : public TextFile {};


// True when a new open file description of `path` can take a lock of `type` on one byte at
// `offset`. OFD locks of different descriptions conflict even inside one process, so this shows
// which lock an open TextFile holds.
bool CanTakeLock(const std::string& path, short type, off_t offset = 0)
{
    const int fd = ::open(path.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    const bool taken = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    ::close(fd);
    return taken;
}

// Runs `body` in a forked child and returns its exit status, or -1 when it did not exit
// normally. The child reports through its status only; it never touches the test framework.
int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another process that holds an OFD lock of `type` over the whole of a file until destroyed.
class LockHolder {
public:
    LockHolder(const std::string& path, short type)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            const char ok = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? '1' : '0';
            [[maybe_unused]] auto written = ::write(ready[1], &ok, 1);
            char byte;
            [[maybe_unused]] auto got = ::read(release[0], &byte, 1); // ends when the parent closes
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char ok = '0';
        m_locked = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }

    ~LockHolder()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }

    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Locked() const { return m_locked; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

TEST_F(TextFilePosix, ReadsInBlocksNotByteByByte)
{
    // The kernel counts the read calls of the process; a byte-by-byte reader makes one per byte.
    const auto readCalls = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = -1;
        while (io >> key >> value) {
            if (key == "syscr:")
                return value;
        }
        return -1LL;
    };
    if (readCalls() < 0)
        GTEST_SKIP() << "/proc/self/io is not available";

    const std::string path = Write(kQuestionFile, Join(std::vector<std::string>(200000, "x"), "\n"));
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    std::string line;
    const long long before = readCalls();
    for (int i = 0; i < 200000; ++i) {
        ReadLn(file, line);
        ASSERT_EQ(line, "x");
    }
    const long long after = readCalls();
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_LT(after - before, 200) << "400000 bytes took " << after - before << " read calls";
}

std::string MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return {};
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound ? path : std::string();
}

INSTANTIATE_TEST_SUITE_P(PosixCases, TextFileOpenError,
    testing::Values(
        OpenCase{"DanglingSymlink",
            [](const std::string& f) {
                const std::string p = f + "/" + kQuestionFile;
                return ::symlink("gone.txt", p.c_str()) == 0 ? p : std::string();
            },
            2},
        OpenCase{"FifoWithoutWriter",
            [](const std::string& f) {
                const std::string p = f + "/" + kQuestionFile;
                return ::mkfifo(p.c_str(), 0644) == 0 ? p : std::string();
            },
            5},
        OpenCase{"Socket", [](const std::string& f) { return MakeSocket(f + "/" + kQuestionFile); }, 5},
        OpenCase{"CharacterDevice",
            [](const std::string& f) {
                const std::string p = f + "/" + kQuestionFile;
                return ::symlink("/dev/null", p.c_str()) == 0 ? p : std::string();
            },
            5},
        OpenCase{"BlockDeviceWithoutDriver",
            [](const std::string& f) {
                const std::string p = f + "/" + kQuestionFile;
                return ::mknod(p.c_str(), S_IFBLK | 0644, makedev(7, 250)) == 0 ? p : std::string();
            },
            5}),
    [](const auto& info) { return info.param.name; });


TEST_F(TextFilePosix, BareNameIsLookedUpInTheCurrentFolder)
{
    // In a child, so that changing the current folder cannot disturb other tests. The status
    // is 0 on success, or tells which step went wrong.
    const int status = RunInChild([&] {
        if (::chdir(m_folder.c_str()) != 0)
            return 10;
        IOResult();
        platform::TextFile file;
        if (Open(file, kQuestionFile) != 2)
            return 11; // the missing file is reported as a missing file, not a missing folder
        std::ofstream(kQuestionFile) << "+here\r\n";
        Reset(file);
        if (IOResult() != 0)
            return 12;
        std::string line;
        ReadLn(file, line);
        return line == "+here" && IOResult() == 0 ? 0 : 13;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(TextFilePosix, DeniedAccessGivesCode5)
{
    Write("readable.txt", "ok\n");
    const std::string path = Write(kQuestionFile, "secret\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);

    if (::geteuid() != 0) {
        platform::TextFile file;
        EXPECT_EQ(Open(file, path), 5);
        return;
    }

    // Root may open anything, so the open is made by a child that has become "nobody". The
    // folder lets it in, and a readable file beside the denied one proves that it got there.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
    const int status = RunInChild([&] {
        if (::chdir(m_folder.c_str()) != 0)
            return 200;
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 201;
        if (::geteuid() == 0)
            return 202;
        IOResult();
        platform::TextFile file;
        if (Open(file, "readable.txt") != 0)
            return 203;
        AssignFile(file, kQuestionFile);
        Reset(file);
        return IOResult();
    });
    EXPECT_EQ(status, 5) << "200+: the child could not reach the denied file";
}

TEST_F(TextFilePosix, OutOfDescriptorsGivesCode4)
{
    const std::string path = Write(kQuestionFile, "a\n");
    const int status = RunInChild([&] {
        const rlimit limit {16, 16};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 200;
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        if (errno != EMFILE)
            return 201;
        IOResult();
        platform::TextFile file;
        return Open(file, path);
    });
    EXPECT_EQ(status, 4);
}

// ---------------------------------------------------------------------------------------------
// Sharing

TEST_F(TextFilePosix, WriteLockOfAnotherProcessGivesCode32)
{
    const std::string path = Write(kQuestionFile, "+a\n");
    platform::TextFile file;
    AssignFile(file, path);
    {
        LockHolder writer(path, F_WRLCK);
        ASSERT_TRUE(writer.Locked());
        ExpectOpenRefusedWithCode32(file);
    }
    // Once the writer has let go, the same file opens and reads.
    ExpectOpensAndReads(file, "+a");
}

TEST_F(TextFilePosix, OtherReadersMayShareTheFile)
{
    const std::string path = Write(kQuestionFile, "+a\n");
    LockHolder reader(path, F_RDLCK);
    ASSERT_TRUE(reader.Locked());
    platform::TextFile first;
    platform::TextFile second;
    AssignFile(first, path);
    AssignFile(second, path);
    Reset(first);
    EXPECT_EQ(IOResult(), 0);
    Reset(second);
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFilePosix, OpenFileHoldsASharedLockOverTheWholeFile)
{
    const std::string path = Write(kQuestionFile, "+a\n");
    ASSERT_TRUE(CanTakeLock(path, F_WRLCK));
    {
        platform::TextFile file;
        ASSERT_EQ(Open(file, path), 0);
        EXPECT_FALSE(CanTakeLock(path, F_WRLCK));
        EXPECT_FALSE(CanTakeLock(path, F_WRLCK, off_t {1} << 30)) << "the lock must reach past the end";
        EXPECT_TRUE(CanTakeLock(path, F_RDLCK));

        CloseFile(file);
        ASSERT_EQ(IOResult(), 0);
        EXPECT_TRUE(CanTakeLock(path, F_WRLCK)) << "CloseFile must release the lock";

        Reset(file);
        ASSERT_EQ(IOResult(), 0);
        EXPECT_FALSE(CanTakeLock(path, F_WRLCK));
    }
    EXPECT_TRUE(CanTakeLock(path, F_WRLCK)) << "the destructor must release the lock";
}

TEST_F(TextFilePosix, OpenIsReadOnlyAndCreatesNothing)
{
    const std::string path = Write(kQuestionFile, "+a\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    platform::TextFile file;
    EXPECT_EQ(Open(file, path), 0);
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "+a\n");

    AssignFile(file, Path("absent.txt"));
    Reset(file);
    EXPECT_EQ(IOResult(), 2);
    EXPECT_FALSE(fs::exists(Path("absent.txt")));
}
TEST_F(TextFilePosix, ReadErrorGivesTheSystemCode)
{
    // The memory of a process reads as a regular file whose first page is never mapped, so the
    // first read() fails with EIO: a real read error, not an end of file.
    platform::TextFile file;
    if (Open(file, "/proc/self/mem") != 0)
        GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    std::string line = "stale";
    ReadLn(file, line);
    EXPECT_EQ(IOResult(), EIO);
    EXPECT_EQ(line, "");
}
TEST_F(TextFilePosix, MoveAssignmentClosesTheFileItReplaces)
{
    const std::string pathA = Write("a.txt", "a\n");
    const std::string pathB = Write("b.txt", "b\n");
    platform::TextFile a;
    platform::TextFile b;
    AssignFile(a, pathA);
    AssignFile(b, pathB);
    Reset(a);
    Reset(b);
    ASSERT_EQ(IOResult(), 0);
    const std::size_t descriptors = OpenDescriptorCount();

    a = std::move(b);
    EXPECT_EQ(OpenDescriptorCount(), descriptors - 1);
    EXPECT_TRUE(CanTakeLock(pathA, F_WRLCK));
    EXPECT_FALSE(CanTakeLock(pathB, F_WRLCK));
    std::string line;
    ReadLn(a, line);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFilePosix, AssignFileClosesAnOpenFile)
{
    const std::string path = Write(kQuestionFile, "a\n");
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    AssignFile(file, path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(CanTakeLock(path, F_WRLCK));
    EXPECT_EQ(IOResult(), 0) << "rebinding is no error";
}

}
