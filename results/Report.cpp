// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Report.h"

#include "platform/Collation.h"
#include "platform/LocalTime.h"
#include "platform/Plural.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace results {

namespace {

std::size_t Width(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Lays rows out in columns padded to the widest cell, counted in characters.
std::string Columns(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.push_back(0);
            widths[i] = std::max(widths[i], Width(row[i]));
        }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size())
                line += std::string(widths[i] - Width(row[i]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}

std::string GradeText(int grade)
{
    return grade == 0 ? "—" : std::to_string(grade);
}

// A share as whole percents, a discrimination index with two decimals and a decimal comma.
std::string Percent(double share)
{
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

std::string Signed(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%+.2f", value);
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', ',');
    return result == "-0,00" ? "+0,00" : result;
}

bool Flagged(const JournalEntry& entry)
{
    return !entry.findings.empty();
}

long long Moment(const std::string& iso)
{
    platform::LocalTimeStamp stamp;
    return platform::ParseLocalIso8601(iso, stamp) ? platform::SecondsSinceEpoch(stamp) : 0;
}

}

std::vector<const JournalEntry*> SortedRecords(const Journal& journal)
{
    const platform::RussianCollator collator;
    std::vector<const JournalEntry*> records;
    for (const JournalEntry& entry : journal.entries)
        if (entry.isRecord)
            records.push_back(&entry);
    std::stable_sort(records.begin(), records.end(), [&collator](const JournalEntry* a, const JournalEntry* b) {
        if (const int order = collator.Compare(a->record.className, b->record.className))
            return order < 0;
        if (const int order = collator.Compare(a->record.name, b->record.name))
            return order < 0;
        return Moment(a->record.start) < Moment(b->record.start);
    });
    return records;
}

std::string RussianDateTime(const std::string& iso, bool withSeconds)
{
    platform::LocalTimeStamp s;
    if (!platform::ParseLocalIso8601(iso, s))
        return iso;
    char text[32];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", s.day, s.month, s.year, s.hour, s.minute, s.second);
    else
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", s.day, s.month, s.year, s.hour, s.minute);
    return text;
}

std::string StudentTable(const Journal& journal)
{
    const std::vector<const JournalEntry*> records = SortedRecords(journal);
    if (records.empty())
        return "В папке нет ни одной записи о тесте.\n";
    std::vector<std::vector<std::string>> rows;
    rows.push_back({ "Класс", "Фамилия и имя", "Тестов", "Последняя оценка", "Лучшая оценка", "" });
    std::size_t i = 0;
    while (i < records.size()) {
        std::size_t j = i;
        const JournalEntry* last = nullptr;
        const JournalEntry* best = nullptr;
        bool flagged = false;
        while (j < records.size() && records[j]->record.className == records[i]->record.className
            && records[j]->record.name == records[i]->record.name) {
            const JournalEntry* entry = records[j];
            flagged = flagged || Flagged(*entry);
            if (entry->record.finished) {
                if (!last || Moment(entry->record.end) >= Moment(last->record.end))
                    last = entry;
                if (!best || entry->grade > best->grade)
                    best = entry;
            }
            ++j;
        }
        auto graded = [](const JournalEntry* entry) {
            return entry ? GradeText(entry->grade) + " (" + RussianDateTime(entry->record.end, false) + ")" : "—";
        };
        rows.push_back({ records[i]->record.className.empty() ? "—" : records[i]->record.className,
            records[i]->record.name, std::to_string(j - i), graded(last), graded(best), flagged ? "есть замечания" : "" });
        i = j;
    }
    return Columns(rows);
}

std::string TestTable(const Journal& journal)
{
    const std::vector<const JournalEntry*> records = SortedRecords(journal);
    if (records.empty())
        return "В папке нет ни одной записи о тесте.\n";
    std::vector<std::vector<std::string>> rows;
    rows.push_back({ "Класс", "Фамилия и имя", "Начало", "Конец", "До конца", "Баллы", "Оценка", "Компьютер", "Файл" });
    for (const JournalEntry* entry : records) {
        const quiz::JournalRecord& r = entry->record;
        rows.push_back({ r.className.empty() ? "—" : r.className, r.name, RussianDateTime(r.start, false),
            RussianDateTime(r.end, false), r.finished ? "да" : "нет", std::to_string(entry->score),
            GradeText(entry->grade), r.computer, entry->fileName + (Flagged(*entry) ? " (!)" : "") });
    }
    return Columns(rows);
}

std::string AnalysisText(const Analysis& analysis)
{
    if (analysis.tests == 0)
        return "Анализа вопросов нет: нет ни одного законченного теста по этому файлу вопросов.\n";
    std::string text = "Анализ вопросов по " + platform::RussianCount(analysis.tests, "законченному тесту",
        "законченным тестам", "законченным тестам") + " с этим файлом вопросов";
    if (analysis.third > 0)
        text += "; лучшая и худшая трети — по " + platform::RussianCount(analysis.third, "тесту", "теста", "тестов");
    text += ":\n";
    std::vector<std::vector<std::string>> rows;
    rows.push_back({ "Вопрос", "Верный", "Верно", "Вар. 1", "Вар. 2", "Вар. 3", "Без ответа", "Различение" });
    std::vector<std::string> remarks;
    for (const QuestionFigures& q : analysis.questions) {
        rows.push_back({ std::to_string(q.number), q.right == 0 ? "—" : std::to_string(q.right), Percent(q.shareRight),
            std::to_string(q.chosen[1]), std::to_string(q.chosen[2]), std::to_string(q.chosen[3]),
            std::to_string(q.chosen[0]), q.hasDiscrimination ? Signed(q.discrimination) : "—" });
        for (const std::string& remark : q.remarks)
            remarks.push_back("Вопрос " + std::to_string(q.number) + ": " + remark + ".");
    }
    text += Columns(rows);
    if (analysis.third == 0)
        text += "Различение не считается: нужно хотя бы три законченных теста.\n";
    for (const std::string& remark : remarks)
        text += remark + "\n";
    return text;
}

std::string FindingsText(const Journal& journal)
{
    std::string text;
    int files = 0;
    for (const JournalEntry& entry : journal.entries) {
        if (!Flagged(entry))
            continue;
        ++files;
        for (const Finding& finding : entry.findings)
            text += entry.fileName + ": " + finding.text + ".\n";
    }
    if (files == 0)
        return "Замечаний нет: все записи целы и сходятся с файлом вопросов.\n";
    return "Замечания (" + platform::RussianCount(files, "файл", "файла", "файлов") + "):\n" + text;
}

}
