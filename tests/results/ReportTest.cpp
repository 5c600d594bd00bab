// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's printable report in a real browser: a class of 30 made by the record writer's own
// format, written by the real tool with --html, printed to PDF by Chromium headless and read
// back with pdftotext, shot on screen, and its DOM compared with the figures of the text report.

#include "platform/Sha256.h"
#include "quiz/JournalRecord.h"
#include "results/Journal.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

#include <sys/stat.h>

using namespace platform;
using namespace quiz;

namespace {

// Thirty students of two classes, each with one test; the last two broken off.
const char* const kNames[] = { "Абрамов Пётр", "Борисова Анна", "Васильев Игорь", "Григорьева Ольга", "Дмитриев Олег",
    "Егорова Мария", "Ёлкин Семён", "Жукова Дарья", "Зайцев Никита", "Иванова Алина", "Козлов Максим", "Лебедева Софья",
    "Морозов Артём", "Новикова Ева", "Орлов Кирилл", "Павлова Полина", "Романов Тимур", "Соколова Вера", "Тарасов Глеб",
    "Устинова Нина", "Фёдоров Лев", "Харитонова Яна", "Цветков Марк", "Чернова Лиза", "Шубин Роман", "Щукина Алёна",
    "Эмиров Давид", "Юдина Кира", "Яковлев Илья", "Яшина Зоя" };

std::string Line(const std::string& text, std::size_t from, std::size_t to)
{
    return text.substr(from, to - from);
}

}

TEST(Report, TheClassSheetOfThirtyPrintsOnOneA4PageAndTheGridOnTheNext)
{
    ScratchFolder folder;
    ::mkdir((folder / "Результаты").c_str(), 0755);
    std::string sha;
    ASSERT_EQ(Sha256OfFile(SampleQuestionFile(), sha), 0);
    const std::array<int, 15> right = SampleRight();
    for (int i = 0; i < 30; ++i) {
        JournalRecord record = SoundRecord(sha, right);
        record.name = kNames[i];
        record.className = i < 15 ? "9А" : "9Б";
        // Student i answers questions wrong from a place of their own on.
        for (int q = 0; q < 15; ++q)
            record.answers[q].chosen = q < 3 + (i * 7) % 13 ? right[q] : right[q] % 3 + 1;
        if (i >= 28) {
            record.finished = false;
            for (int q = 6; q < 15; ++q)
                record.answers[q] = {};
        }
        record.score = results::ScoreOf(record.answers, right);
        record.grade = record.finished ? quiz::GradeForScore(record.score) : 0;
        WriteText(folder / ("Результаты/r" + std::to_string(i) + ".txt"), FormatRecord(record));
    }
    ::symlink(SampleQuestionFile().c_str(), (folder / "Zyx_vopr.txt").c_str());
    ProgramOptions inFolder;
    inFolder.folder = folder.Path();
    const ProgramRun tool = RunProgram({ RESULTS_PATH, "--html", folder / "report.html" }, inFolder);
    ASSERT_EQ(tool.status, 0) << tool.out << tool.err;
    const std::string html = ReadText(folder / "report.html");
    // Self-contained: nothing from elsewhere.
    for (const char* outside : { "<script", "http:", "https:", "@import", "url(", "<link", "<img" })
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;

    ::mkdir((folder / "out").c_str(), 0755);
    ProgramOptions bounded;
    bounded.timeoutSeconds = 200;
    const ProgramRun print = RunProgram({ "/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/results/print-page.py",
        folder / "report.html", folder / "out", "60" }, bounded);
    ASSERT_TRUE(print.ran) << print.out << print.err;
    ASSERT_EQ(print.status, 0) << print.out << print.err;
    EXPECT_NE(print.out.find("left: 0"), std::string::npos) << print.out;

    const ProgramRun info = RunProgram({ "/usr/bin/pdfinfo", folder / "out/page.pdf" });
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
    const std::size_t pagesAt = info.out.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos);
    const int pages = std::stoi(info.out.substr(pagesAt + 6));
    EXPECT_GE(pages, 3) << info.out;

    auto pageText = [&](int page) {
        return RunProgram({ "/usr/bin/pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-layout",
                              folder / "out/page.pdf", "-" }).out;
    };
    const std::string first = pageText(1);
    EXPECT_NE(first.find("Результаты теста по классам"), std::string::npos) << first;
    for (const char* name : kNames)
        EXPECT_NE(first.find(name), std::string::npos) << name << " not on the first page:\n" << first;
    EXPECT_EQ(first.find("Ответы каждого теста"), std::string::npos) << first;
    const std::string second = pageText(2);
    EXPECT_NE(second.find("Ответы каждого теста"), std::string::npos) << second;
    // The whole grid on its page, its last row there too.
    EXPECT_NE(second.find("Яшина Зоя"), std::string::npos) << second;

    const std::string png = ReadText(folder / "out/page.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // The DOM holds what the text report says: each student's best grade, each question's share.
    const ProgramRun text = RunProgram({ RESULTS_PATH }, inFolder);
    ASSERT_EQ(text.status, 0) << text.out;
    const std::string dom = ReadText(folder / "out/dom.html");
    for (const char* name : kNames) {
        const std::size_t row = text.out.find(name);
        ASSERT_NE(row, std::string::npos) << name;
        const std::string line = Line(text.out, row, text.out.find('\n', row));
        // "Имя  Тестов  Последняя (дата)  Лучшая (дата)": the best grade is the last figure before "(".
        const std::size_t lastOpen = line.rfind(" (");
        const std::string best = lastOpen == std::string::npos ? "—" : line.substr(line.rfind(' ', lastOpen - 1) + 1, 1);
        const std::string cell = "<td>" + std::string(name) + "</td><td class=\"number\">" + (best == "—" ? "—" : best) + "</td>";
        EXPECT_NE(dom.find(cell), std::string::npos) << name << ": " << line;
    }
    std::istringstream analysis(text.out.substr(text.out.find("Вопрос  Верный")));
    std::string line;
    std::getline(analysis, line);
    for (int q = 1; q <= 15; ++q) {
        std::getline(analysis, line);
        std::istringstream fields(line);
        std::string number, marked, share;
        fields >> number >> marked >> share;
        EXPECT_EQ(number, std::to_string(q));
        EXPECT_NE(dom.find("id=\"q" + std::to_string(q) + "\" data-share=\"" + share + "\""), std::string::npos) << line;
    }
}
