// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Report.h"

#include "platform/Collation.h"
#include "platform/LocalTime.h"
#include "platform/Plural.h"
#include "results/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace results {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Класс" is 10 bytes and has a
// width of 5, so Cyrillic cells line up the same way ASCII cells do.
std::size_t Width(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Lays rows out in columns padded to the widest cell, counted in characters.
// Every cell is shown with its control characters made visible.
std::string Columns(std::vector<std::vector<std::string>> rows)
{
    // Cells are made visible before any width is measured, so the widths are those of the text
    // that is actually printed.
    for (auto& row : rows)
        for (std::string& cell : row)
            cell = VisibleText(cell);
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Rows may have different numbers of cells; the widths grow to the longest row.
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
        // An empty last cell, such as a student's blank remark column, would leave padding behind;
        // it is trimmed here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}

// A grade of 0 is shown as a dash.
std::string GradeText(int grade)
{
    return grade == 0 ? "—" : std::to_string(grade);
}

// For a record graded by a rule this tool does not know: which rule its grade follows.
std::string RuleText(const JournalEntry& entry)
{
    // Empty for a rule the tool knows; otherwise the rule's number follows the grade, e.g. "4 по
    // правилам 7".
    return entry.ruleKnown ? std::string() : " по правилам " + std::to_string(entry.record.gradingRule);
}

bool Flagged(const JournalEntry& entry)
{
    return !entry.findings.empty();
}

// A time that cannot be parsed counts as 0, so it sorts before every time that can and loses every
// "later end" comparison.
long long Moment(const std::string& iso)
{
    platform::LocalTimeStamp stamp;
    return platform::ParseLocalIso8601(iso, stamp) ? platform::SecondsSinceEpoch(stamp) : 0;
}

}

// The pointers point into journal.entries and stay valid only while that journal lives unchanged.
// Entries that are not records are left out.
std::vector<const JournalEntry*> SortedRecords(const Journal& journal)
{
    const platform::RussianCollator collator;
    std::vector<const JournalEntry*> records;
    for (const JournalEntry& entry : journal.entries)
        if (entry.isRecord)
            records.push_back(&entry);
    // The keys are computed once per record rather than in every comparison.
    struct Keyed {
        const JournalEntry* entry;
        std::string className;
        std::string name;
        long long start;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (const JournalEntry* entry : records)
        keyed.push_back({ entry, ClassKey(entry->record.className), NameKey(entry->record.name), Moment(entry->record.start) });
    // The collator decides first. If it calls two different keys equal, plain byte order breaks
    // the tie, so different keys never compare as equal and the ordering stays strict. Equal class
    // and name fall back to the start time, and stable_sort keeps journal order for equal starts.
    std::stable_sort(keyed.begin(), keyed.end(), [&collator](const Keyed& a, const Keyed& b) {
        if (a.className != b.className)
            if (const int order = collator.Compare(a.className, b.className))
                return order < 0;
        if (a.className != b.className)
            return a.className < b.className;
        if (a.name != b.name)
            if (const int order = collator.Compare(a.name, b.name))
                return order < 0;
        if (a.name != b.name)
            return a.name < b.name;
        return a.start < b.start;
    });
    // The sorted entries are written back into the same vector, which is then returned.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        records[i] = keyed[i].entry;
    return records;
}

// A string that does not parse is returned as it stands, so a damaged time is still shown.
std::string RussianDateTime(const std::string& iso, bool withSeconds)
{
    platform::LocalTimeStamp s;
    if (!platform::ParseLocalIso8601(iso, s))
        return iso;
    // Ample room for "dd.mm.yyyy hh:mm:ss" and its null.
    char text[32];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", s.day, s.month, s.year, s.hour, s.minute, s.second);
    else
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", s.day, s.month, s.year, s.hour, s.minute);
    return text;
}

// Relies on records being sorted by SortedRecords: each student is one run of adjacent records
// whose class key and name key are both equal, so every student has at least one test.
std::vector<Student> Students(const std::vector<const JournalEntry*>& records)
{
    std::vector<Student> students;
    std::size_t i = 0;
    while (i < records.size()) {
        std::size_t j = i;
        Student student;
        const std::string classKey = ClassKey(records[i]->record.className);
        const std::string nameKey = NameKey(records[i]->record.name);
        while (j < records.size() && ClassKey(records[j]->record.className) == classKey
            && NameKey(records[j]->record.name) == nameKey) {
            const JournalEntry* entry = records[j];
            // A finding on any test, finished or not, flags the student.
            student.flagged = student.flagged || Flagged(*entry);
            if (entry->record.finished) {
                // With >= an equal end time goes to the later record in sorted order, which is the
                // later start.
                if (!student.last || Moment(entry->record.end) >= Moment(student.last->record.end))
                    student.last = entry;
                // Strictly greater, so among equal grades the earliest-started finished test stays
                // the best.
                if (!student.best || entry->grade > student.best->grade)
                    student.best = entry;
            }
            student.tests.push_back(entry);
            ++j;
        }
        student.className = ClassOf(student.tests);
        student.name = NameOf(student.tests);
        students.push_back(std::move(student));
        i = j;
    }
    return students;
}

std::string StudentTable(const Journal& journal)
{
    const std::vector<const JournalEntry*> records = SortedRecords(journal);
    if (records.empty())
        return "В папке нет ни одной записи о тесте.\n";
    std::vector<std::vector<std::string>> rows;
    rows.push_back({ "Класс", "Фамилия и имя", "Тестов", "Последняя оценка", "Лучшая оценка", "" });
    // A student with no finished test gets a dash in place of a grade and date.
    auto graded = [](const JournalEntry* entry) {
        return entry ? GradeText(entry->grade) + RuleText(*entry) + " (" + RussianDateTime(entry->record.end, false) + ")"
                     : "—";
    };
    for (const Student& student : Students(records))
        rows.push_back({ student.className, student.name, std::to_string(student.tests.size()), graded(student.last),
            graded(student.best), student.flagged ? "есть замечания" : "" });
    // The notes on merged spellings follow the table and are empty when nothing was merged.
    return Columns(rows) + MergedSpellings(records);
}

// The group is never empty as Students builds it; the class is shown from the spelling of its
// first record.
std::string ClassOf(const std::vector<const JournalEntry*>& group)
{
    const std::string shown = ClassShown(group.front()->record.className);
    return shown.empty() ? "—" : shown;
}

std::string NameOf(const std::vector<const JournalEntry*>& group)
{
    // The spelling most of the records have, the first of them in the table's order for a tie,
    // with its spaces trimmed and collapsed.
    std::map<std::string, int> counts;
    for (const JournalEntry* entry : group)
        ++counts[entry->record.name];
    // Strict > keeps the first spelling reached in the group's order when counts tie.
    const std::string* chosen = nullptr;
    int most = 0;
    for (const JournalEntry* entry : group) {
        const int count = counts[entry->record.name];
        if (count > most) {
            most = count;
            chosen = &entry->record.name;
        }
    }
    std::string name;
    bool space = false;
    // Only the space character is handled. A space is written just before the next non-space
    // character, and only once the name has begun, so "  Иванов   Пётр " becomes "Иванов Пётр".
    for (const char c : *chosen) {
        if (c == ' ') {
            space = !name.empty();
            continue;
        }
        if (space)
            name += ' ';
        space = false;
        name += c;
    }
    return name;
}

std::string MergedSpellings(const std::vector<const JournalEntry*>& records)
{
    // Quotes the visible form of a spelling and adds the Latin look-alike letters found in it; the
    // singular ending is used when that string is one byte long.
    auto spelling = [](const std::string& text, bool isClass) {
        std::string shown = "«" + VisibleText(text) + "»";
        const std::string latin = LatinLookAlikes(text, isClass);
        if (!latin.empty())
            shown += " (латинск" + std::string(latin.size() == 1 ? "ая " : "ие ") + latin + ")";
        return shown;
    };
    std::string text;
    // Classes: every spelling of one class, in the order of the table.
    std::map<std::string, std::vector<std::string>> classes;
    std::vector<std::string> classOrder;
    // Names are keyed by the class key together with the name key, so the same name in two classes
    // counts as two students, as in Students.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> names;
    std::vector<std::pair<std::string, std::string>> nameOrder;
    for (const JournalEntry* entry : records) {
        const std::string classKey = ClassKey(entry->record.className);
        auto& spellings = classes[classKey];
        // An empty list means this key appears for the first time, which fixes its place in table
        // order.
        if (spellings.empty())
            classOrder.push_back(classKey);
        // Spellings are compared byte for byte, so each exact spelling is listed once.
        if (std::find(spellings.begin(), spellings.end(), entry->record.className) == spellings.end())
            spellings.push_back(entry->record.className);
        const auto nameKey = std::make_pair(classKey, NameKey(entry->record.name));
        auto& nameSpellings = names[nameKey];
        if (nameSpellings.empty())
            nameOrder.push_back(nameKey);
        if (std::find(nameSpellings.begin(), nameSpellings.end(), entry->record.name) == nameSpellings.end())
            nameSpellings.push_back(entry->record.name);
    }
    for (const std::string& key : classOrder) {
        const auto& spellings = classes[key];
        // A key with a single spelling merged nothing and gets no line.
        if (spellings.size() < 2)
            continue;
        std::string line;
        for (const std::string& one : spellings)
            line += (line.empty() ? "" : ", ") + spelling(one, true);
        const std::string shown = ClassShown(spellings.front());
        text += "Класс " + (shown.empty() ? std::string("без названия") : shown) + " — одна группа из написаний " + line + ".\n";
    }
    for (const auto& key : nameOrder) {
        const auto& spellings = names[key];
        if (spellings.size() < 2)
            continue;
        std::string line;
        for (const std::string& one : spellings)
            line += (line.empty() ? "" : ", ") + spelling(one, false);
        text += "Один ученик под написаниями " + line + ".\n";
    }
    // The leading newline separates these notes from the table above; nothing at all is returned
    // when there are none.
    return text.empty() ? text : "\n" + text;
}

// One row per record in sorted order, not grouped by student; " (!)" after the file name marks a
// record with findings.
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
            GradeText(entry->grade) + RuleText(*entry), r.computer, entry->fileName + (Flagged(*entry) ? " (!)" : "") });
    }
    return Columns(rows);
}

std::string AnalysisText(const Analysis& analysis)
{
    // Without finished tests there are no figures, only this line.
    if (analysis.tests == 0)
        return "Анализа вопросов нет: нет ни одного законченного теста по этому файлу вопросов.\n";
    std::string text = "Анализ вопросов по " + platform::RussianCount(analysis.tests, "законченному тесту",
        "законченным тестам", "законченным тестам") + " с этим файлом вопросов:\n";
    // Where a question changed since some tests, its row stands on fewer of them: a column says
    // on how many each row stands.
    bool uneven = false;
    for (const QuestionFigures& q : analysis.questions)
        uneven = uneven || q.tests != analysis.tests;
    std::vector<std::vector<std::string>> rows;
    rows.push_back({ "Вопрос", "Верный", "Верно", "Вар. 1", "Вар. 2", "Вар. 3", "Без ответа", "Различение" });
    if (uneven)
        rows.back().push_back("Тестов");
    std::vector<std::string> remarks;
    std::vector<std::string> changes;
    for (const QuestionFigures& q : analysis.questions) {
        // chosen[0] holds the unanswered count and is printed last, after options 1 to 3; a right
        // option of 0 is shown as a dash.
        rows.push_back({ std::to_string(q.number), q.right == 0 ? "—" : std::to_string(q.right), Percent(q.shareRight),
            std::to_string(q.chosen[1]), std::to_string(q.chosen[2]), std::to_string(q.chosen[3]),
            std::to_string(q.chosen[0]), q.hasDiscrimination ? Signed(q.discrimination) : "—" });
        if (uneven)
            rows.back().push_back(std::to_string(q.tests));
        for (const std::string& remark : q.remarks)
            remarks.push_back(VisibleText("Вопрос " + std::to_string(q.number) + ": " + remark + "."));
        // The tests taken before the question changed are left out of its row; this line says how
        // many.
        if (q.changedIn > 0)
            changes.push_back("Вопрос " + std::to_string(q.number) + " изменён после "
                + platform::RussianCount(q.changedIn, "законченного теста", "законченных тестов", "законченных тестов")
                + ": в его строке они не считаются.");
    }
    text += Columns(rows);
    for (const std::string& change : changes)
        text += change + "\n";
    text += "Различение — связь ответа на вопрос с баллами за остальные 14 вопросов (от −1 до +1): чем оно выше, "
            "тем лучше вопрос отделяет знающих от незнающих.\n";
    // Below kTestsForVerdict finished tests only the figures are shown, and this line says why.
    if (analysis.tests < kTestsForVerdict)
        text += "Выводы о вопросах делаются, когда законченных тестов не меньше " + std::to_string(kTestsForVerdict)
            + ", а их " + std::to_string(analysis.tests) + ": пока показаны только цифры.\n";
    for (const std::string& remark : remarks)
        text += remark + "\n";
    return text;
}

std::string FindingsText(const Journal& journal)
{
    // The same finding of many files is said once, with their number and the first names; a
    // finding of a few files is said for each.
    struct Group {
        std::string text;
        long long files = 0;
        std::vector<std::string> names;
    };
    std::vector<Group> groups;
    std::map<std::string, std::size_t> byText;
    long long files = 0;
    for (const JournalEntry& entry : journal.entries) {
        if (!Flagged(entry))
            continue;
        ++files;
        for (const Finding& finding : entry.findings) {
            // Findings are grouped by exact text, in the order each text first appears.
            auto [at, added] = byText.try_emplace(finding.text, groups.size());
            if (added)
                groups.push_back({ finding.text, 0, {} });
            Group& group = groups[at->second];
            ++group.files;
            // At most kGroupNames file names are kept per group, though every file is counted.
            if (group.names.size() < kGroupNames)
                group.names.push_back(entry.fileName);
        }
    }
    // The journal's others arrive already counted and named, and are added as groups as they
    // stand.
    for (const FileGroup& other : journal.others) {
        files += other.files;
        groups.push_back({ other.text, other.files, other.firstNames });
    }
    const std::string note = journal.ownersNote.empty() ? std::string() : VisibleText(journal.ownersNote) + "\n";
    // files counts each flagged entry once, whatever its number of findings, plus the others'
    // counts; the owner's note is shown even with no findings.
    if (files == 0)
        return "Замечаний нет: все записи целы и сходятся с файлом вопросов.\n" + note;
    std::string text;
    for (const Group& group : groups) {
        // With no more than kGroupNames files, every file's name was kept, so each file gets its
        // own line.
        if (group.files <= static_cast<long long>(kGroupNames)) {
            for (const std::string& name : group.names)
                text += VisibleText(name) + ": " + VisibleText(group.text) + ".\n";
            continue;
        }
        std::string first;
        for (const std::string& name : group.names)
            first += (first.empty() ? "" : ", ") + VisibleText(name);
        text += Thousands(group.files) + " " + platform::RussianPlural(group.files, "файл", "файла", "файлов") + ": " + VisibleText(group.text) + "; первые " + std::to_string(kGroupNames) + ": " + first + ".\n";
    }
    return "Замечания (" + Thousands(files) + " " + platform::RussianPlural(files, "файл", "файла", "файлов") + "):\n" + text + note;
}

}
