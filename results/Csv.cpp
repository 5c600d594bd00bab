// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Csv.h"

#include "results/Report.h"
#include "results/Text.h"

#include "platform/LocalTime.h"

#include <cstdio>

#include <vector>

namespace results {

std::string CsvField(std::string_view text)
{
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field += '\'';
    field += VisibleText(text);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// A field of a row: a text, quoted, or a number or a date, as it stands.
struct Field {
    std::string text;
    bool quoted = true;
};

Field Plain(std::string text)
{
    return { std::move(text), false };
}

void Row(std::string& text, const std::vector<Field>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += ';';
        text += fields[i].quoted ? CsvField(fields[i].text) : fields[i].text;
    }
    text += "\r\n";
}

// A record's local time as a spreadsheet's default import reads a date: "2026-12-17T14:31:40".
Field Date(const std::string& iso)
{
    platform::LocalTimeStamp s;
    if (!platform::ParseLocalIso8601(iso, s))
        return { iso, true };
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", s.year, s.month, s.day, s.hour, s.minute, s.second);
    return Plain(text);
}

Field Number(int value)
{
    return Plain(std::to_string(value));
}

// The UTC offset of a record's time, "UTC+03:00".
std::string Offset(const std::string& iso)
{
    return iso.size() == 25 ? "UTC" + iso.substr(19) : std::string();
}

}

std::string CsvText(const Journal& journal)
{
    std::string text = "\xEF\xBB\xBF";
    Row(text, { { "Класс" }, { "Фамилия и имя" }, { "Начало" }, { "Конец" }, { "Часовой пояс" }, { "Пройден до конца" },
                  { "Баллы" }, { "Оценка" }, { "Баллы в записи" }, { "Оценка в записи" }, { "Учётная запись" },
                  { "Компьютер" }, { "Версия программы" }, { "Файл вопросов" }, { "SHA-256 файла вопросов" },
                  { "Файл записи" }, { "Замечания" } });
    for (const JournalEntry* entry : SortedRecords(journal)) {
        const quiz::JournalRecord& r = entry->record;
        std::string findings;
        for (const Finding& finding : entry->findings)
            findings += (findings.empty() ? "" : "; ") + finding.text;
        Row(text, { { r.className }, { r.name }, Date(r.start), Date(r.end), { Offset(r.start) },
                      { r.finished ? "да" : "нет" }, Number(entry->score),
                      entry->grade == 0 ? Plain("") : Number(entry->grade), Number(r.score),
                      r.grade == 0 ? Plain("") : Number(r.grade), { r.login }, { r.computer }, { r.programVersion },
                      { r.questionFile }, { r.questionSha256 }, { entry->fileName }, { findings } });
    }
    return text;
}

std::string GridCsvText(const Journal& journal, const QuestionKey& key)
{
    std::string text = "\xEF\xBB\xBF";
    std::vector<Field> header = { { "Класс" }, { "Фамилия и имя" }, { "Начало" }, { "Конец" }, { "Пройден до конца" },
        { "Баллы" }, { "Оценка" } };
    for (int q = 1; q <= quiz::QuestionsPerTest; ++q)
        header.push_back({ "Вопрос " + std::to_string(q) });
    header.push_back({ "Файл записи" });
    Row(text, header);
    for (const JournalEntry* entry : SortedRecords(journal)) {
        const quiz::JournalRecord& r = entry->record;
        std::vector<Field> row = { { r.className }, { r.name }, Date(r.start), Date(r.end), { r.finished ? "да" : "нет" },
            Number(entry->score), entry->grade == 0 ? Plain("") : Number(entry->grade) };
        const int shown = ShownQuestions(r);
        for (int q = 0; q < quiz::QuestionsPerTest; ++q) {
            const int right = entry->sameQuestion[q] ? key.right[q] : r.answers[q].right;
            const int chosen = r.answers[q].chosen;
            if (q >= shown)
                row.push_back({ "не показан" });
            else if (chosen == 0)
                row.push_back({ "нет ответа" });
            else if (right != 0 && chosen == right)
                row.push_back({ "верно" });
            else
                row.push_back({ "неверно (" + std::to_string(chosen) + ")" });
        }
        row.push_back({ entry->fileName });
        Row(text, row);
    }
    return text;
}

}
