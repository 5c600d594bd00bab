// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of records as the results tool reads it (platform/FileSystem.h), on the system's own
// calls: the entries in the order of their names with their kinds and owners, a file read whole
// or only past its limit, a link never followed, and the failures by their errno values.

#include "platform/FileSystem.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using platform::EntryKind;
using platform::FolderEntry;
using platform::ReadableFolder;

// A fresh folder of the test's own, removed with what it holds. Its name is the system's own
// unique one, so that tests run side by side in processes of their own never share it.
class Scratch {
public:
    Scratch()
        : m_path(tests::MakeTemporaryFolder(tests::TemporaryBase(), "folder-test."))
    {
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(tests::PathOf(m_path), ignored);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Writes a fixture file by its UTF-8 name; true when all of it was written.
bool Write(const std::string& name, const std::string& bytes)
{
    std::ofstream file(tests::PathOf(name), std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    return !file.fail();
}

const FolderEntry* Named(const std::vector<FolderEntry>& entries, const std::string& name)
{
    for (const FolderEntry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

}

TEST(ReadableFolder, ListsTheEntriesInTheOrderOfTheirNamesWithTheirKindsAndOwners)
{
    Scratch scratch;
    ASSERT_TRUE(Write(scratch / "b.txt", "второй"));
    ASSERT_TRUE(Write(scratch / "Ёлкина.txt", "первый"));
    ASSERT_TRUE(Write(scratch / "a.txt", ""));
    bool makingFailed = false;
    platform::NewFilesFolder inner;
    ASSERT_EQ(inner.Open(scratch / "Папка", makingFailed), 0);

    ReadableFolder folder;
    ASSERT_EQ(folder.Open(scratch.Path()), 0);
    std::vector<FolderEntry> entries;
    ASSERT_EQ(folder.List(entries, true), 0);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries)
        names.push_back(entry.name);
    // Bytes compared: Latin before Cyrillic, «Ё» (D0 81) before «П» (D0 9F).
    EXPECT_EQ(names, (std::vector<std::string> { "a.txt", "b.txt", "Ёлкина.txt", "Папка" }));
    EXPECT_EQ(Named(entries, "b.txt")->kind, EntryKind::RegularFile);
    EXPECT_EQ(Named(entries, "Папка")->kind, EntryKind::Folder);
    for (const FolderEntry& entry : entries) {
        EXPECT_EQ(entry.error, 0) << entry.name;
        EXPECT_FALSE(entry.owner.empty()) << entry.name;
    }
#ifndef _WIN32
    const passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(Named(entries, "a.txt")->owner, me->pw_name);
#endif
    // Without owners asked for, none is looked up.
    ASSERT_EQ(folder.List(entries, false), 0);
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].owner.empty());

    std::string bytes;
    EXPECT_EQ(folder.ReadFile("Ёлкина.txt", 1000, bytes), 0);
    EXPECT_EQ(bytes, "первый");
    EXPECT_EQ(folder.ReadFile("нет.txt", 1000, bytes), ENOENT);
}

TEST(ReadableFolder, AFileLargerThanTheLimitIsReadOnlyPastIt)
{
    Scratch scratch;
    ASSERT_TRUE(Write(scratch / "big.txt", std::string(300000, 'x')));
    ReadableFolder folder;
    ASSERT_EQ(folder.Open(scratch.Path()), 0);
    std::string bytes;
    ASSERT_EQ(folder.ReadFile("big.txt", 1000, bytes), 0);
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_LT(bytes.size(), 300000u);
}

TEST(ReadableFolder, AFolderThatIsMissingOrNoFolderIsAFailure)
{
    Scratch scratch;
    ASSERT_TRUE(Write(scratch / "file.txt", "x"));
    ReadableFolder missing;
    EXPECT_EQ(missing.Open(scratch / "Нет"), ENOENT);
    ReadableFolder file;
    EXPECT_EQ(file.Open(scratch / "file.txt"), ENOTDIR);
}

#ifndef _WIN32
TEST(ReadableFolder, ALinkIsListedAsALinkAndNeverFollowedAndAFifoIsNeverWaitedOn)
{
    Scratch scratch;
    ASSERT_TRUE(Write(scratch / "target.txt", "secret"));
    ASSERT_EQ(::symlink((scratch / "target.txt").c_str(), (scratch / "link.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    ReadableFolder folder;
    ASSERT_EQ(folder.Open(scratch.Path()), 0);
    std::vector<FolderEntry> entries;
    ASSERT_EQ(folder.List(entries, false), 0);
    EXPECT_EQ(Named(entries, "link.txt")->kind, EntryKind::Link);
    EXPECT_EQ(Named(entries, "fifo")->kind, EntryKind::Other);
    std::string bytes;
    EXPECT_EQ(folder.ReadFile("link.txt", 1000, bytes), ELOOP);
    EXPECT_EQ(bytes, "");
    // Opened without waiting for a writer, the FIFO reads as empty at once.
    EXPECT_EQ(folder.ReadFile("fifo", 1000, bytes), 0);
    EXPECT_EQ(bytes, "");
}
#endif
