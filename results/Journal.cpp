// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Journal.h"

#include "platform/DropBox.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "quiz/Grading.h"

#include "platform/LocalTime.h"
#include "platform/Plural.h"
#include "results/Text.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace results {

int ScoreOf(const std::array<quiz::RecordAnswer, quiz::QuestionsPerTest>& answers,
    const std::array<int, quiz::QuestionsPerTest>& right)
{
    int score = 0;
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        if (quiz::AnswerScores(answers[i].chosen, right[i]))
            ++score;
    return score;
}

namespace {

std::array<int, quiz::QuestionsPerTest> RecordedRight(const quiz::JournalRecord& record)
{
    std::array<int, quiz::QuestionsPerTest> right {};
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        right[i] = record.answers[i].right;
    return right;
}

// The longest a whole test can take, in seconds, that is still no sign of a wrong time: less
// than this for fifteen questions, one second each, nobody reads them.
constexpr long long kShortestTest = 15;
// How far the time in a record file's name may be from the record's end, in seconds, and how far
// in the future a test may seem to start (a clock set wrong by a time zone).
constexpr long long kNameTimeSlack = 120;
constexpr long long kFutureSlack = 24 * 60 * 60;

long long Seconds(const std::string& iso, platform::LocalTimeStamp& stamp)
{
    return platform::ParseLocalIso8601(iso, stamp) ? platform::SecondsSinceEpoch(stamp) : 0;
}

// The local time of a stamp counted as if it were UTC, to compare with the time in a file name.
long long LocalSeconds(platform::LocalTimeStamp stamp)
{
    stamp.offsetMinutes = 0;
    return platform::SecondsSinceEpoch(stamp);
}

bool Digits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The parts of a name the writer gave, "20261217-143140-class-07-<32 hexadecimal digits>.txt";
// false for any other name (a file the teacher renamed is not judged by its name).
bool WriterName(const std::string& name, platform::LocalTimeStamp& stamp, std::string& computer)
{
    const std::string suffix = platform::kRecordSuffix;
    if (name.size() < 16 + 1 + 1 + 32 + suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
        return false;
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const std::string random = stem.substr(stem.size() - 32);
    if (random.find_first_not_of("0123456789abcdef") != std::string::npos || stem[stem.size() - 33] != '-')
        return false;
    if (!Digits(stem.substr(0, 8)) || stem[8] != '-' || !Digits(stem.substr(9, 6)) || stem[15] != '-')
        return false;
    computer = stem.substr(16, stem.size() - 33 - 16);
    if (computer.empty())
        return false;
    stamp.year = std::stoi(stem.substr(0, 4));
    stamp.month = std::stoi(stem.substr(4, 2));
    stamp.day = std::stoi(stem.substr(6, 2));
    stamp.hour = std::stoi(stem.substr(9, 2));
    stamp.minute = std::stoi(stem.substr(11, 2));
    stamp.second = std::stoi(stem.substr(13, 2));
    stamp.offsetMinutes = 0;
    return true;
}

std::string SecondsText(long long seconds)
{
    return platform::RussianCount(static_cast<int>(seconds), "секунду", "секунды", "секунд");
}

// What the times and the file's name of a whole record say that cannot be.
void JudgeTimes(JournalEntry& entry, long long now)
{
    const quiz::JournalRecord& record = entry.record;
    platform::LocalTimeStamp start;
    platform::LocalTimeStamp end;
    const long long from = Seconds(record.start, start);
    const long long to = Seconds(record.end, end);
    if (to < from)
        entry.findings.push_back({ Flag::Impossible, "конец теста (" + record.end + ") раньше его начала ("
            + record.start + "): часы компьютера сбиты, или запись исправлена вручную" });
    else if (record.finished && to - from < kShortestTest)
        entry.findings.push_back({ Flag::Impossible, "все 15 вопросов пройдены за " + SecondsText(to - from)
            + ": так быстро их не прочесть, запись, вероятно, исправлена вручную" });
    if (from > now + kFutureSlack)
        entry.findings.push_back({ Flag::Impossible, "тест начат в будущем (" + record.start
            + "): часы компьютера сбиты, или запись исправлена вручную" });

    platform::LocalTimeStamp named;
    std::string computer;
    if (!WriterName(entry.fileName, named, computer))
        return;
    const long long apart = LocalSeconds(named) - LocalSeconds(end);
    if (apart > kNameTimeSlack || apart < -kNameTimeSlack)
        entry.findings.push_back({ Flag::NameDisagrees, "время в имени файла не то, что конец теста в записи ("
            + record.end + "): запись, вероятно, переписана из другого файла или исправлена вручную" });
    const std::string safe = platform::SafeComputerName(record.computer);
    if (computer != safe)
        entry.findings.push_back({ Flag::NameDisagrees, "компьютер в имени файла («" + computer
            + "») не тот, что в записи («" + record.computer + "»): запись, вероятно, переписана из другого файла" });
}

}

int ShownQuestions(const quiz::JournalRecord& record)
{
    int shown = 0;
    if (record.format >= 2) {
        for (int i = 0; i < quiz::QuestionsPerTest; ++i)
            if (record.answers[i].shown)
                shown = i + 1;
        return shown;
    }
    if (record.finished)
        return quiz::QuestionsPerTest;
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        if (record.answers[i].right != 0 || record.answers[i].chosen != 0)
            shown = i + 1;
    return shown;
}

JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key)
{
    return JudgeFile(fileName, text, key, static_cast<long long>(std::time(nullptr)));
}

JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key, long long now)
{
    JournalEntry entry;
    entry.fileName = fileName;
    if (platform::IsTemporaryRecordName(fileName)) {
        entry.findings.push_back({ Flag::Temporary, "временный файл прерванной записи: результат этого теста не записан" });
        return entry;
    }
    quiz::RecordReading reading = quiz::ReadRecord(text);
    if (reading.problem == quiz::RecordProblem::NotARecord) {
        entry.findings.push_back({ Flag::NotARecord, "не запись журнала: " + reading.reason });
        return entry;
    }
    if (reading.problem == quiz::RecordProblem::CutOff) {
        entry.findings.push_back({ Flag::CutOff, "запись оборвана: " + reading.reason });
        return entry;
    }
    entry.isRecord = true;
    entry.record = std::move(reading.record);
    const quiz::JournalRecord& record = entry.record;

    const std::array<int, quiz::QuestionsPerTest> recordedRight = RecordedRight(record);
    const int ownScore = ScoreOf(record.answers, recordedRight);
    const int shownCount = ShownQuestions(record);
    entry.sameQuestions = record.questionSha256 == key.sha256;
    // Which of the record's questions are the teacher's: all of a test of the same file; of a
    // record of format 2, also every question shown whose digest is the teacher's question's.
    for (int q = 0; q < quiz::QuestionsPerTest; ++q) {
        const quiz::RecordAnswer& answer = record.answers[q];
        if (record.format >= 2)
            entry.sameQuestion[q] = q < shownCount && answer.shown
                && (entry.sameQuestions || (!key.digests[q].empty() && answer.digest == key.digests[q]));
        else
            entry.sameQuestion[q] = entry.sameQuestions && q < shownCount;
        if (record.format >= 2 && answer.shown && !entry.sameQuestion[q] && !entry.sameQuestions)
            entry.changedQuestions.push_back(q + 1);
    }
    if (!entry.sameQuestions && record.format < 2) {
        entry.findings.push_back({ Flag::OtherQuestions,
            "тест шёл по другому файлу вопросов (SHA-256 " + record.questionSha256.substr(0, 12) + "…)" });
    } else {
        bool edited = false;
        for (int q = 0; q < quiz::QuestionsPerTest; ++q)
            // Only the questions the student was shown have their right options in the record.
            edited = edited || (entry.sameQuestion[q] && recordedRight[q] != key.right[q]);
        if (edited)
            entry.findings.push_back({ Flag::EditedAnswers,
                "верные варианты в записи не те, что в файле вопросов: запись исправлена вручную" });
    }
    entry.ruleKnown = record.gradingRule == quiz::kGradingRuleVersion;
    if (entry.ruleKnown) {
        if (record.score != ownScore)
            entry.findings.push_back({ Flag::EditedScore, "баллы " + std::to_string(record.score)
                + " не следуют из ответов (по ответам " + std::to_string(ownScore) + "): запись исправлена вручную" });
        const int expectedGrade = record.finished ? quiz::GradeForScore(record.score) : 0;
        if (record.grade != expectedGrade)
            entry.findings.push_back({ Flag::EditedGrade, "оценка " + std::to_string(record.grade)
                + " не следует из баллов " + std::to_string(record.score) + ": запись исправлена вручную" });
    }

    JudgeTimes(entry, now);

    if (!entry.ruleKnown) {
        // The record was scored by rules this tool does not know: its own score and grade stand.
        entry.score = record.score;
        entry.grade = record.grade;
        return entry;
    }
    // The score against the teacher's file where a question is the teacher's, against the
    // record's own right option elsewhere; a question never shown scores nothing.
    std::array<quiz::RecordAnswer, quiz::QuestionsPerTest> answers = record.answers;
    std::array<int, quiz::QuestionsPerTest> right {};
    for (int q = 0; q < quiz::QuestionsPerTest; ++q) {
        if (q >= shownCount)
            answers[q] = {};
        right[q] = entry.sameQuestion[q] ? key.right[q] : recordedRight[q];
    }
    entry.score = ScoreOf(answers, right);
    entry.grade = record.finished ? quiz::GradeForScore(entry.score) : 0;
    return entry;
}

namespace {

// The account of a file's owner as a record names it: Windows gives the owner with its domain or
// computer ("SCHOOL\petrova"), and a record has the login alone.
std::string AccountWithoutDomain(const std::string& owner)
{
    const std::size_t slash = owner.rfind('\\');
    return slash == std::string::npos ? owner : owner.substr(slash + 1);
}

// A record's text as its file would have it with LF line ends: a copy whose line ends alone
// changed is still a copy.
std::string ComparedText(quiz::JournalRecord record)
{
    record.crlf = false;
    return quiz::FormatRecord(record);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}

void JudgeTogether(Journal& journal)
{
    // Owners: only where they tell something, that is where the records have more than one.
    std::set<std::string> owners;
    for (const JournalEntry& entry : journal.entries)
        if (!entry.owner.empty())
            owners.insert(entry.owner);
    if (owners.size() > 1) {
        for (JournalEntry& entry : journal.entries)
            if (!entry.owner.empty() && Lower(entry.owner) != Lower(entry.record.login))
                entry.findings.push_back({ Flag::OtherOwner, "запись создана учётной записью " + entry.owner
                    + ", а в ней написано " + (entry.record.login.empty() ? std::string("пусто") : entry.record.login)
                    + ": её, вероятно, написал другой ученик" });
    } else if (owners.size() == 1) {
        const std::string owner = *owners.begin();
        bool allTheOwners = true;
        for (const JournalEntry& entry : journal.entries)
            allTheOwners = allTheOwners && Lower(entry.record.login) == Lower(owner);
        if (!allTheOwners && journal.entries.size() > 1)
            journal.ownersNote = "Владельцы файлов не сравнивались с учётными записями в записях: все записи принадлежат "
                "одной учётной записи (" + owner + "), как бывает на общей папке, подключённой от одного имени.";
    }

    // One student, several accounts.
    std::map<std::pair<std::string, std::string>, std::vector<JournalEntry*>> students;
    for (JournalEntry& entry : journal.entries)
        students[{ ClassKey(entry.record.className), NameKey(entry.record.name) }].push_back(&entry);
    for (auto& [key, entries] : students) {
        std::vector<std::string> accounts;
        std::set<std::string> seen;
        for (const JournalEntry* entry : entries)
            if (seen.insert(Lower(entry->record.login)).second)
                accounts.push_back(entry->record.login.empty() ? "пусто" : entry->record.login);
        if (accounts.size() < 2)
            continue;
        std::string list;
        for (const std::string& account : accounts)
            list += (list.empty() ? "" : ", ") + account;
        for (JournalEntry* entry : entries)
            entry->findings.push_back({ Flag::TwoAccounts, "тесты ученика «" + entry->record.name + "» записаны из разных "
                "учётных записей (" + list + "): кто-то, вероятно, прошёл тест за другого" });
    }

    // The same record in two files: the texts are compared where their hashes agree, so that only
    // a number is kept for each record.
    std::unordered_map<std::size_t, std::vector<JournalEntry*>> texts;
    for (JournalEntry& entry : journal.entries) {
        const std::string text = ComparedText(entry.record);
        std::vector<JournalEntry*>& same = texts[std::hash<std::string> {}(text)];
        const auto found = std::find_if(same.begin(), same.end(),
            [&text](const JournalEntry* other) { return ComparedText(other->record) == text; });
        if (found == same.end()) {
            same.push_back(&entry);
            continue;
        }
        JournalEntry& first = **found;
        entry.copy = true;
        entry.findings.push_back({ Flag::Copy, "та же запись, что и в файле " + first.fileName
            + ": это копия, в анализ вопросов она не входит" });
        if (std::none_of(first.findings.begin(), first.findings.end(), [](const Finding& f) { return f.flag == Flag::Copy; }))
            first.findings.push_back({ Flag::Copy, "та же запись лежит и в файле " + entry.fileName
                + ": одна из них — копия" });
    }
}

bool AnyFinding(const Journal& journal)
{
    if (!journal.others.empty())
        return true;
    for (const JournalEntry& entry : journal.entries)
        if (!entry.findings.empty())
            return true;
    return false;
}

namespace {

// Puts a file that holds no record into the group of its finding.
void AddOther(Journal& journal, const std::string& name, Finding finding)
{
    auto group = std::find_if(journal.others.begin(), journal.others.end(),
        [&finding](const FileGroup& g) { return g.flag == finding.flag && g.text == finding.text; });
    if (group == journal.others.end()) {
        if (journal.others.size() >= kMostGroups) {
            finding.text = "не запись журнала: ещё по другим причинам";
            group = std::find_if(journal.others.begin(), journal.others.end(),
                [&finding](const FileGroup& g) { return g.text == finding.text; });
        }
        if (group == journal.others.end()) {
            journal.others.push_back({ finding.flag, std::move(finding.text), 0, {} });
            group = journal.others.end() - 1;
        }
    }
    ++group->files;
    if (group->firstNames.size() < kGroupNames)
        group->firstNames.push_back(name);
}

void Add(Journal& journal, JournalEntry entry)
{
    if (entry.isRecord) {
        journal.entries.push_back(std::move(entry));
        return;
    }
    for (Finding& finding : entry.findings)
        AddOther(journal, entry.fileName, std::move(finding));
}

}

Journal ReadJournal(const std::string& folderName, const QuestionKey& key)
{
    return ReadJournal(folderName, key, static_cast<long long>(std::time(nullptr)));
}

Journal ReadJournal(const std::string& folderName, const QuestionKey& key, long long now)
{
    Journal journal;
    platform::ReadableFolder folder;
    std::vector<platform::FolderEntry> listing;
    if (const int error = folder.Open(folderName)) {
        journal.error = error;
        return journal;
    }
    if (const int error = folder.List(listing, true)) {
        journal.error = error;
        return journal;
    }

    std::string text;
    for (const platform::FolderEntry& file : listing) {
        if (file.error) {
            AddOther(journal, file.name, { Flag::Unreadable, "файл не прочитан (" + platform::ErrorName(file.error) + ")" });
            continue;
        }
        if (file.kind == platform::EntryKind::Folder)
            continue;
        if (file.kind != platform::EntryKind::RegularFile && !platform::IsTemporaryRecordName(file.name)) {
            AddOther(journal, file.name, { Flag::NotARecord, "не запись журнала: не обычный файл" });
            continue;
        }
        text.clear();
        if (!platform::IsTemporaryRecordName(file.name)) {
            if (const int error = folder.ReadFile(file.name, quiz::kRecordMaximumSize, text)) {
                AddOther(journal, file.name, { Flag::Unreadable, "файл не прочитан (" + platform::ErrorName(error) + ")" });
                continue;
            }
        }
        JournalEntry entry = JudgeFile(file.name, text, key, now);
        if (entry.isRecord)
            entry.owner = AccountWithoutDomain(file.owner);
        Add(journal, std::move(entry));
    }
    JudgeTogether(journal);
    return journal;
}

}
