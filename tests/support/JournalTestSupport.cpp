// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/JournalTestSupport.h"

#include "platform/Sha256.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include "tests/support/TemporaryFolder.h"
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

// On POSIX the name comes from mkdtemp; on Windows from MakeTemporaryFolder in the system's
// temporary folder, with the name kept in UTF-8.
ScratchFolder::ScratchFolder()
{
#ifdef _WIN32
    m_path = tests::MakeTemporaryFolder(tests::TemporaryBase(), "journal-test-");
#else
    // mkdtemp rewrites the six X of this array in place and makes the folder with access for its
    // owner only; the chmod after it lets every user read and pass through, so a program run as
    // nobody can reach files here.
    char pattern[] = "/tmp/journal-test-XXXXXX";
    if (::mkdtemp(pattern))
        m_path = pattern;
    ::chmod(m_path.c_str(), 0755);
#endif
}

ScratchFolder::~ScratchFolder()
{
    // Each removal step reports into this code instead of throwing, so a destructor never throws
    // and leftovers are simply kept.
    std::error_code ignored;
#ifdef _WIN32
    std::filesystem::remove_all(tests::PathOf(m_path), ignored);
#else
    // Folders a test made read-only are opened again first, so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(m_path, ignored);
#endif
}

quiz::JournalRecord SoundRecord(const std::string& sha256, const std::array<int, 15>& right)
{
    quiz::JournalRecord record;
    record.programVersion = "1.0";
    record.name = "Иванов Иван";
    record.className = "9А";
    record.login = "ivanov";
    record.computer = "class-07";
    record.start = "2026-12-17T14:20:05+03:00";
    record.end = "2026-12-17T14:31:40+03:00";
    record.finished = true;
    record.questionFile = "/srv/class/Zyx_vopr.txt";
    record.questionSha256 = sha256;
    // Each wrong choice is right % 3 + 1, which differs from every right option from 1 to 3: 1
    // gives 2, 2 gives 3 and 3 gives 1.
    for (int i = 0; i < 15; ++i) {
        record.answers[i].right = right[i];
        // The first eleven answered right, the last four with another option.
        record.answers[i].chosen = i < 11 ? right[i] : right[i] % 3 + 1;
    }
    // Eleven right answers match the score, and 4 is what GradeForScore gives for scores 11 to 13.
    record.score = 11;
    record.grade = 4;
    return record;
}

std::string SampleQuestionFile()
{
    return std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt";
}

// Reads blocks of four lines: the question, then its three options. An option line starting with
// '+' is right; with none the entry stays 0, with several the last wins, and a file that cannot be
// opened leaves all 0.
std::array<int, 15> SampleRight()
{
    std::ifstream file(SampleQuestionFile(), std::ios::binary);
    std::array<int, 15> right {};
    std::string line;
    for (int question = 0; question < 15; ++question) {
        std::getline(file, line);
        for (int option = 1; option <= 3; ++option) {
            std::getline(file, line);
            // Only the first byte is looked at, so a CR left by CR LF line ends does no harm.
            if (!line.empty() && line[0] == '+')
                right[question] = option;
        }
    }
    return right;
}

void WriteText(const std::string& path, const std::string& text)
{
#ifdef _WIN32
    // PathOf keeps the UTF-8 name, which a narrow path on Windows would read in the system code
    // page.
    std::ofstream file(tests::PathOf(path), std::ios::binary | std::ios::trunc);
#else
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
#endif
    file << text;
}

std::string ReadText(const std::string& path)
{
#ifdef _WIN32
    std::ifstream file(tests::PathOf(path), std::ios::binary);
#else
    std::ifstream file(path, std::ios::binary);
#endif
    std::ostringstream text;
    // A file that cannot be opened yields no bytes, so the result is empty.
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
#ifdef _WIN32
    std::error_code error;
    // With an error code, a folder that cannot be listed gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(tests::PathOf(folder), error))
        names.push_back(tests::Utf8Of(entry.path().filename()));
#else
    // A folder opendir cannot open gives an empty list.
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* item = ::readdir(listing)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
#endif
    // Sorting by byte makes the list independent of the order the system lists entries in.
    std::sort(names.begin(), names.end());
    return names;
}
