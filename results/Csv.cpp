// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Csv.h"

#include "results/Report.h"

#include <vector>

namespace results {

// Prefixes an apostrophe when the first character could start a formula, so "-5" becomes "'-5".
// The field is wrapped in double quotes only when it holds ";", a double quote, CR or LF; any
// other text is returned bare, for example "Иванов". Inside quotes each double quote is doubled,
// so a"b is written as "a""b".
std::string CsvField(std::string_view text)
{
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field += '\'';
    field += text;
    if (field.find_first_of(";\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// Joins the fields with ";" and ends the row with CRLF, passing each field through CsvField.
void Row(std::string& text, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += ';';
        text += CsvField(fields[i]);
    }
    text += "\r\n";
}

// The UTC offset of a record's time, "UTC+03:00".
std::string Offset(const std::string& iso)
{
    // A 25-character time is a 19-character local time followed by a 6-character offset. For such
    // a time, "+03:00" is taken from position 19 and written as "UTC+03:00". Any other length
    // gives an empty cell.
    return iso.size() == 25 ? "UTC" + iso.substr(19) : std::string();
}

}

std::string CsvText(const Journal& journal)
{
    // Starts with the UTF-8 byte-order mark (EF BB BF).
    std::string text = "\xEF\xBB\xBF";
    Row(text, { "Класс", "Фамилия и имя", "Начало", "Конец", "Часовой пояс", "Пройден до конца", "Баллы",
                  "Оценка", "Баллы в записи", "Оценка в записи", "Учётная запись", "Компьютер", "Версия программы",
                  "Файл вопросов", "SHA-256 файла вопросов", "Файл записи", "Замечания" });
    for (const JournalEntry* entry : SortedRecords(journal)) {
        const quiz::JournalRecord& r = entry->record;
        std::string findings;
        for (const Finding& finding : entry->findings)
            findings += (findings.empty() ? "" : "; ") + finding.text;
        // Each row puts the score and grade recomputed from the answers next to those stored in
        // the record. A grade of 0, as for an unfinished test, is written as an empty cell.
        Row(text, { r.className, r.name, RussianDateTime(r.start, true), RussianDateTime(r.end, true), Offset(r.start),
                      r.finished ? "да" : "нет", std::to_string(entry->score),
                      entry->grade == 0 ? "" : std::to_string(entry->grade), std::to_string(r.score),
                      r.grade == 0 ? "" : std::to_string(r.grade), r.login, r.computer, r.programVersion,
                      r.questionFile, r.questionSha256, entry->fileName, findings });
    }
    return text;
}

}
