// SPDX-License-Identifier: GPL-3.0-or-later
// The system's names and digests on Windows: the login and computer names a journal record
// keeps, and the SHA-256 of the system's cryptographic provider on known texts and on files.
#include "platform/DropBox.h"
#include "platform/LocalTime.h"
#include "platform/Sha256.h"
#include "platform/SystemNames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What the machine that runs Wine calls itself and its user, handed in by the build.
std::string Expected(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class TemporaryFolder {
public:
    TemporaryFolder()
        : m_path(tests::MakeTemporaryFolder(tests::TemporaryBase(), "systemtest."))
    {
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(tests::PathOf(m_path), ignored);
    }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(tests::PathOf(*this / name), std::ios::binary);
        out << bytes;
        return *this / name;
    }

private:
    std::string m_path;
};

}

TEST(SystemNames, TheComputerIsNamedAsTheMachineNamesItself)
{
    const std::string expected = Expected("EXPECTED_HOST_NAME");
    ASSERT_FALSE(expected.empty()) << "the build hands in no host name";
    const std::string computer = platform::ComputerName();
    // The DNS host name is the machine's own, without its domain.
    EXPECT_EQ(Lower(computer), Lower(expected.substr(0, expected.find('.'))));
    EXPECT_EQ(platform::SafeComputerName(computer).empty(), false);
}

TEST(SystemNames, TheLoginIsTheUsersName)
{
    const std::string expected = Expected("EXPECTED_LOGIN");
    ASSERT_FALSE(expected.empty()) << "the build hands in no login";
    EXPECT_EQ(Lower(platform::LoginName()), Lower(expected));
}

TEST(SystemSha256, KnownVectors)
{
    const std::pair<std::string, const char*> cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
          "nopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1" },
        { std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    for (const auto& [text, digest] : cases) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(platform::Sha256Hex(text), digest);
    }
}

TEST(SystemSha256, FilesAreDigestedWholeUnderTheirRussianNames)
{
    const TemporaryFolder folder;
    std::string hex = "stale";
    // A million bytes are read in many parts.
    EXPECT_EQ(platform::Sha256OfFile(folder.Write("Вопросы ёж.txt", std::string(1000000, 'a')), hex), 0);
    EXPECT_EQ(hex, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(platform::Sha256OfFile(folder.Write("empty.txt", ""), hex), 0);
    EXPECT_EQ(hex, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(SystemSha256, AFileThatCannotBeReadGivesItsErrorAndNoDigest)
{
    const TemporaryFolder folder;
    const std::string held = folder.Write("held.txt", "abc");
    // Another program holds the file and lets no one else read it.
    HANDLE holder = CreateFileW(tests::PathOf(held).wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    fs::create_directory(tests::PathOf(folder / "Папка"));
    const struct {
        const char* what;
        std::string path;
        int error;
    } cases[] = {
        { "a missing file", folder / "missing.txt", ENOENT },
        { "a missing folder", folder / "нет\\missing.txt", ENOENT },
        { "a folder", folder / "Папка", EACCES },
        { "a file held by another", held, EACCES },
    };
    for (const auto& c : cases) {
        std::string hex = "stale";
        EXPECT_EQ(platform::Sha256OfFile(c.path, hex), c.error) << c.what;
        EXPECT_TRUE(hex.empty()) << c.what;
    }
    CloseHandle(holder);
    std::string hex;
    EXPECT_EQ(platform::Sha256OfFile(held, hex), 0);
    EXPECT_EQ(hex, platform::Sha256Hex("abc"));
}

// A record's times carry the zone's offset in digits, "+03:00", which the teacher's tool reads
// back to the same moment; the C library of Windows writes the zone's name for strftime's %z.
TEST(SystemLocalTime, ARecordTimeReadsBackToItsMoment)
{
    const std::time_t now = std::time(nullptr);
    const std::string text = platform::LocalIso8601(now);
    ASSERT_EQ(text.size(), 25u) << text;
    EXPECT_TRUE(text[19] == '+' || text[19] == '-') << text;
    platform::LocalTimeStamp stamp;
    ASSERT_TRUE(platform::ParseLocalIso8601(text, stamp)) << text;
    EXPECT_EQ(platform::SecondsSinceEpoch(stamp), now) << text;
}
