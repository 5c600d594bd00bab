// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's tool over a journal of 10,000 records, against a plain loop that reads the same
// files. Ours is what pascal-loops-results does with a folder: the question file read, every file
// listed, read, judged and re-scored, the table of students sorted in Russian collation, the
// analysis of the questions and the findings. The floor lists the folder and reads every file
// into one buffer with open, read and close, and does nothing else. They take turns, with the
// files in the page cache for both; the verdict is the ratio of the medians.
//
//   journal_benchmark --work FOLDER [--quick]

#include "platform/DropBox.h"
#include "quiz/JournalRecord.h"
#include "platform/LocalTime.h"
#include "platform/Sha256.h"
#include "results/Analysis.h"
#include "results/Journal.h"
#include "results/Report.h"

#include "bench/Table.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 10000;

std::string Questions()
{
    std::string text;
    for (int q = 1; q <= 15; ++q)
        text += "?Вопрос " + std::to_string(q) + "\n" + (q % 3 == 1 ? "+" : "-") + "один\n"
            + (q % 3 == 2 ? "+" : "-") + "два\n" + (q % 3 == 0 ? "+" : "-") + "три\n";
    return text;
}

// A class of 10,000 tests: 400 students of 25 classes, each with several tests of varied answers.
void MakeJournal(const std::string& folder, const std::string& questions)
{
    std::filesystem::create_directories(folder);
    std::ofstream(questions, std::ios::binary) << Questions();
    std::string sha;
    platform::Sha256OfFile(questions, sha);
    static const char* const surnames[] = { "Иванов", "Ёлкин", "Петров", "Щукин", "Абрамов", "Жуков", "Елкин", "Яковлев" };
    unsigned seed = 12345;
    auto next = [&seed] { seed = seed * 1103515245 + 12345; return (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < kRecords; ++i) {
        quiz::JournalRecord record;
        record.programVersion = "1.0";
        const int student = i % 400;
        record.name = std::string(surnames[student % 8]) + " " + std::to_string(student);
        static const char* const letters[] = { "А", "Б", "В", "Г" };
        record.className = std::to_string(5 + student % 7) + letters[student % 4];
        record.login = "student" + std::to_string(student);
        record.computer = "class-" + std::to_string(i % 25);
        record.start = platform::LocalIso8601(1797507100 + i * 60);
        record.end = platform::LocalIso8601(1797507100 + i * 60 + 600);
        record.finished = i % 10 != 0;
        record.questionFile = questions;
        record.questionSha256 = sha;
        for (int q = 0; q < 15; ++q)
            record.answers[q] = { q % 3 + 1, static_cast<int>(next() % 4) };
        record.score = results::ScoreOf(record.answers, [&] {
            std::array<int, 15> right {};
            for (int q = 0; q < 15; ++q)
                right[q] = q % 3 + 1;
            return right;
        }());
        record.grade = record.finished ? results::GradeOf(record.score) : 0;
        char random[40];
        std::snprintf(random, sizeof random, "%032d", i);
        const std::string name = platform::RecordFileName(1797507100 + i * 60, record.computer, random);
        std::ofstream(folder + "/" + name, std::ios::binary) << quiz::FormatRecord(record);
    }
}

std::size_t Ours(const std::string& folder, const std::string& questions)
{
    results::QuestionKey key;
    if (results::ReadQuestionKey(questions, key) != 0)
        return 0;
    const results::Journal journal = results::ReadJournal(folder, key);
    const std::string text = results::StudentTable(journal) + results::AnalysisText(results::AnalyseQuestions(journal, key))
        + results::FindingsText(journal);
    return text.size() + journal.entries.size();
}

std::size_t Floor(const std::string& folder)
{
    std::size_t total = 0;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    static char buffer[65536];
    const int dir = ::dirfd(listing);
    while (const dirent* item = ::readdir(listing)) {
        if (item->d_name[0] == '.')
            continue;
        const int fd = ::openat(dir, item->d_name, O_RDONLY);
        if (fd < 0)
            continue;
        ssize_t count;
        while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
            total += static_cast<std::size_t>(count);
        ::close(fd);
    }
    ::closedir(listing);
    return total;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}

int main(int argc, char** argv)
{
    std::string work = "/tmp";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--work") == 0 && i + 1 < argc)
            work = argv[++i];
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
    }
    const std::string root = work + "/pascal-loops-journal-bench";
    const std::string folder = root + "/Результаты";
    const std::string questions = root + "/Zyx_vopr.txt";
    std::filesystem::remove_all(root);
    MakeJournal(folder, questions);

    const int rounds = quick ? 3 : 11;
    std::vector<double> ours;
    std::vector<double> floor;
    std::size_t sink = Ours(folder, questions) + Floor(folder); // both once, to warm the page cache
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        sink += Ours(folder, questions);
        ours.push_back(Seconds(start));
        start = std::chrono::steady_clock::now();
        sink += Floor(folder);
        floor.push_back(Seconds(start));
    }
    std::filesystem::remove_all(root);
    std::fprintf(stderr, "(%zu)\n", sink);
    const double ratio = bench::Median(ours) / bench::Median(floor);
    bench::PrintRow("5. journal: the tool over 10,000 records", bench::Duration(bench::Median(ours)),
        bench::Duration(bench::Median(floor)), ratio, bench::Goal::AtMost, 3.0);
    return 0;
}
