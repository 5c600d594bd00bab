// SPDX-License-Identifier: GPL-3.0-or-later
// The class journal's drop box on a Windows file system: a record in a folder with a Russian
// name; a name that another writer takes meanwhile is never replaced; twenty writers at once; and
// the start-up check names what is wrong with the folder.
#include "platform/DropBox.h"
#include "quiz/JournalRecord.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using namespace quiz;

namespace {

namespace fs = std::filesystem;

// Makes a fresh temporary folder with an optional inner path beneath it, and removes the whole
// outer folder when it goes; m_root must stay declared before m_path, since m_path is built from
// it.
class Folder {
public:
    // An empty inner path makes Path() the temporary folder itself; "Результаты 9А\\Иванова" gives
    // two nested folders under it, both made by create_directories.
    explicit Folder(const std::string& inner = {})
        : m_root(tests::MakeTemporaryFolder(tests::TemporaryBase(), "dropboxtest."))
        , m_path(inner.empty() ? m_root : m_root + "\\" + inner)
    {
        fs::create_directories(tests::PathOf(m_path));
    }
    ~Folder()
    {
        // The error_code overload keeps the destructor from throwing when something inside cannot
        // be removed.
        std::error_code ignored;
        fs::remove_all(tests::PathOf(m_root), ignored);
    }
    const std::string& Path() const { return m_path; }
    // Joins with a single backslash and nothing more, so a name with its own separators reaches
    // into subfolders.
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_root;
    std::string m_path;
};

// Lists the names in a folder, sorted so that tests can compare them with a vector in a fixed
// order; a folder that cannot be read gives an empty list instead of an exception.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tests::PathOf(folder), error))
        names.push_back(tests::Utf8Of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Reads in binary so "\n" comes back unchanged; a file that cannot be opened gives an empty
// string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(tests::PathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(tests::PathOf(path), std::ios::binary);
    out << text;
}

}

TEST(DropBoxWindows, ARecordIsWrittenIntoAFolderWithARussianName)
{
    const Folder folder("Результаты 9А\\Иванова");
    const DropBoxResult result = WriteToDropBoxWithin(folder.Path(), "запись\n", "класс-07", std::time(nullptr));
    ASSERT_TRUE(result.recorded) << result.message;
    // Exactly one name in the folder means the record stands alone, with no temporary file left
    // beside it.
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string> { result.fileName });
    EXPECT_EQ(ReadText(folder / result.fileName), "запись\n");
    EXPECT_TRUE(CheckDropBoxFolder(folder.Path(), "pc").writable);
}

// Another writer takes the record's final name while the record is still being written under
// its temporary one: the write must fail at the naming and leave the other file as it was. Which
// of the two comes first is up to the system, so the race is run until the other writer has won
// it several times; every round, whoever won, must leave one whole file under the name.
TEST(DropBoxWindows, ANameTakenMeanwhileIsNeverReplaced)
{
    const Folder folder;
    // Four megabytes keep the record under its temporary name long enough for the other thread to
    // find it.
    const std::string content(4 * 1024 * 1024, 'x');
    int takenFirst = 0;
    int rounds = 0;
    // Stops after 200 rounds, or sooner once the other writer has won three times.
    for (; rounds < 200 && takenFirst < 3; ++rounds) {
        SCOPED_TRACE(rounds);
        std::atomic<bool> stop { false };
        std::string taken;
        // Set only by the other thread and read only after join, which orders the two.
        bool took = false;
        std::thread other([&] {
            // Watches for the temporary file and creates its final name as a file of its own.
            const std::wstring pattern = tests::PathOf(folder / ("*" + std::string(kRecordSuffix) + kTemporarySuffix)).wstring();
            // Polls until it finds the temporary file; while no file matches, continue simply
            // tries again.
            while (!stop) {
                WIN32_FIND_DATAW found;
                HANDLE search = FindFirstFileW(pattern.c_str(), &found);
                if (search == INVALID_HANDLE_VALUE)
                    continue;
                FindClose(search);
                std::wstring name = found.cFileName;
                // Cutting the temporary suffix off leaves the name ending in kRecordSuffix, which
                // is the record's final name.
                name.resize(name.size() - std::char_traits<char>::length(kTemporarySuffix));
                taken = tests::Utf8Of(fs::path(name));
                // CREATE_NEW fails when the name already exists, so if the drop box named its
                // record first, took stays false and the round checks the ordinary write.
                HANDLE file = CreateFileW(tests::PathOf(folder / taken).wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file != INVALID_HANDLE_VALUE) {
                    DWORD written = 0;
                    WriteFile(file, "other", 5, &written, nullptr);
                    CloseHandle(file);
                    took = true;
                }
                // One try per round, whether or not it took the name.
                return;
            }
        });
        const DropBoxResult result = WriteToDropBox(folder.Path(), content, "pc", std::time(nullptr));
        // Raised once the write returns, so a thread that never saw the temporary file stops
        // polling.
        stop = true;
        other.join();
        const std::vector<std::string> names = Names(folder.Path());
        if (took) {
            ++takenFirst;
            EXPECT_FALSE(result.recorded);
            EXPECT_EQ(result.step, DropBoxStep::Name);
            EXPECT_EQ(result.error, EEXIST);
            EXPECT_NE(result.message.find("файл с именем новой записи уже есть"), std::string::npos) << result.message;
            EXPECT_NE(result.message.find("НЕ записан"), std::string::npos) << result.message;
            EXPECT_EQ(names, std::vector<std::string> { taken }) << "the temporary file was left behind";
            EXPECT_EQ(ReadText(folder / taken), "other");
        } else {
            ASSERT_TRUE(result.recorded) << result.message;
            EXPECT_EQ(names, std::vector<std::string> { result.fileName });
            EXPECT_EQ(ReadText(folder / result.fileName).size(), content.size());
        }
        // Empties the folder so the next round's search finds only that round's temporary file.
        for (const std::string& name : names)
            DeleteFileW(tests::PathOf(folder / name).wstring().c_str());
    }
    EXPECT_GE(takenFirst, 3) << "the other writer never took the name first in " << rounds << " rounds";
}

TEST(DropBoxWindows, TwentyWritersAtOnceGiveTwentyWholeRecords)
{
    const Folder folder;
    // All twenty writes are made before the first Wait, so they run side by side.
    std::vector<std::unique_ptr<DropBoxWrite>> writes;
    for (int i = 0; i < 20; ++i)
        writes.push_back(std::make_unique<DropBoxWrite>(folder.Path(), "запись " + std::to_string(i) + "\n", "pc",
            std::time(nullptr)));
    std::set<std::string> names;
    for (auto& write : writes) {
        // Each write gets at most thirty seconds to finish.
        ASSERT_TRUE(write->Wait(std::chrono::seconds(30)));
        const DropBoxResult result = write->Result();
        ASSERT_TRUE(result.recorded) << result.message;
        names.insert(result.fileName);
    }
    // Twenty distinct names mean no two writes were given the same file.
    EXPECT_EQ(names.size(), 20u);
    const std::vector<std::string> listed = Names(folder.Path());
    // The folder holds exactly the reported names, so no temporary or extra file is left.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), names);
    for (const std::string& name : listed)
        EXPECT_EQ(ReadText(folder / name).rfind("запись ", 0), 0u) << name;
}

TEST(DropBoxWindows, TheFolderCheckNamesWhatIsWrong)
{
    const Folder scratch;
    // A plain file in the place of a folder, for the ENOTDIR case.
    WriteText(scratch / "file", "not a folder");
    const struct {
        const char* what;
        std::string folder;
        int error;
        const char* reason;
    } cases[] = {
        { "a missing folder", scratch / "Результаты", ENOENT, "папки результатов нет" },
        { "a folder under a missing one", scratch / "нет\\Результаты", ENOENT, "папки результатов нет" },
        { "a file in its place", scratch / "file", ENOTDIR, "папка результатов — не папка" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FolderCheck check = CheckDropBoxFolderWithin(c.folder, "pc");
        EXPECT_FALSE(check.writable);
        EXPECT_EQ(check.error, c.error);
        // The message must begin with the folder's path in quotes, followed by the reason.
        EXPECT_EQ(check.message.rfind("В папку результатов «" + c.folder + "» нельзя записать: ", 0), 0u) << check.message;
        EXPECT_NE(check.message.find(c.reason), std::string::npos) << check.message;
        EXPECT_NE(check.message.find("НЕ будут записаны"), std::string::npos) << check.message;
        EXPECT_NE(check.message.find("Позовите учителя"), std::string::npos) << check.message;

        // Writing to the same folder fails at the folder step with the same errno as the check.
        const DropBoxResult result = WriteToDropBox(c.folder, "запись\n", "pc", std::time(nullptr));
        EXPECT_FALSE(result.recorded);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.step, DropBoxStep::Folder);
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("Сообщите учителю"), std::string::npos) << result.message;
    }
    // Neither the checks nor the failed writes changed the file or added anything beside it.
    EXPECT_EQ(ReadText(scratch / "file"), "not a folder");
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string> { "file" });

    // A folder that can be written: the check leaves nothing behind.
    const FolderCheck check = CheckDropBoxFolder(scratch.Path(), "pc");
    EXPECT_TRUE(check.writable) << check.message;
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string> { "file" });
}

TEST(DropBoxWindows, KeptRecordsLiveInTheLocalApplicationDataAndAreHandedInUnderTheirOwnNamesOnce)
{
    Folder data("Локальные данные");
    // Points LOCALAPPDATA into the temporary folder, so KeptRecordsFolder resolves under it: the
    // data path plus "\\pascal-loops\\kept-records".
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", tests::PathOf(data.Path()).wstring().c_str()));
    const std::string kept = KeptRecordsFolder();
    EXPECT_EQ(kept, data.Path() + "\\pascal-loops\\kept-records");

    // Two records are kept (the folders above them are made); the journal's folder already has
    // the first one, which an earlier write got through after all.
    const std::string first = RecordFileName(1800000000, "class-07", std::string(32, 'a'));
    const std::string second = RecordFileName(1800000100, "class-07", std::string(32, 'b'));
    // Zero means success; the kept-records folders do not exist yet, so KeepRecord makes them.
    EXPECT_EQ(KeepRecord(kept, first, "первая\n"), 0);
    EXPECT_EQ(KeepRecord(kept, second, "вторая\n"), 0);
    EXPECT_EQ(Names(kept), (std::vector<std::string> { first, second }));
    Folder box("Результаты");
    // The journal's folder already has the first record with the same content.
    WriteText(box / first, "первая\n");

    // The record already in the box still counts as handed in, so both count and none are left.
    HandInOutcome outcome = HandInKeptRecords(box.Path(), kept);
    EXPECT_EQ(outcome.handedIn, 2);
    EXPECT_EQ(outcome.left, 0);
    EXPECT_EQ(Names(box.Path()), (std::vector<std::string> { first, second }));
    EXPECT_EQ(ReadText(box / second), "вторая\n");
    // Every kept record is removed once it is in the box.
    EXPECT_EQ(Names(kept), std::vector<std::string> {});
    // A second pass finds nothing kept, so it hands in nothing and leaves the box as it was.
    outcome = HandInKeptRecords(box.Path(), kept);
    EXPECT_EQ(outcome.handedIn, 0);
    EXPECT_EQ(Names(box.Path()), (std::vector<std::string> { first, second }));
}
