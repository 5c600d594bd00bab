// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/Grading.h"
#include "quiz/JournalRecord.h"
#include "results/QuestionKey.h"

#include <string>
#include <vector>

namespace results {

// The rules the program scores and grades a test by (quiz/Grading.h), applied again to a
// record's answers. A right answer is the chosen option where the question marks one.
int ScoreOf(const std::array<quiz::RecordAnswer, quiz::QuestionsPerTest>& answers,
    const std::array<int, quiz::QuestionsPerTest>& right);

// What is wrong with one file of the folder.
enum class Flag {
    OtherQuestions, // the record's question file is not the teacher's (another SHA-256)
    EditedAnswers,  // the right options in the record are not those of the same question file
    EditedScore,    // the score does not follow from the answers
    EditedGrade,    // the grade does not follow from the score
    NotARecord,     // the file is not a record
    CutOff,         // the file ends before its record does
    Temporary,      // a temporary file left by a write that was broken off
    Unreadable,     // the file could not be read
    Impossible,     // the record says what cannot have happened (its times)
    NameDisagrees,  // the file's name, given by the writer, disagrees with the record's time or computer
    OtherOwner,     // the file was made by another account than the one written inside
    TwoAccounts,    // one student's records come from more than one account
    Copy,           // another file holds the very same record
};

struct Finding {
    Flag flag;
    std::string text; // in Russian, for the teacher
};

// One file of the folder, read and judged.
struct JournalEntry {
    std::string fileName;
    bool isRecord = false;         // a whole record was read from it
    quiz::JournalRecord record;
    bool sameQuestions = false;    // its question file is the teacher's
    // Question by question, whether it was shown and is the teacher's (the same file, or in a
    // record of format 2 the same digest), so that the analysis may count it.
    std::array<bool, quiz::QuestionsPerTest> sameQuestion {};
    // Format 2 with another file: the questions (1 to 15) shown that are not the teacher's now.
    std::vector<int> changedQuestions;
    bool ruleKnown = true;         // it was graded by the rule this tool grades by
    int score = 0;                 // the score its answers earn (against the teacher's file when the same)
    int grade = 0;                 // the grade that score earns; 0 for a test broken off
    std::string owner;             // the account that owns the file (without a domain), where the system keeps owners
    bool copy = false;             // an earlier file (by name) holds the very same record
    std::vector<Finding> findings;
};

// The files of the folder that hold no record, one group for each finding: only their number and
// the first names are kept, so that a folder of a million junk files costs little memory.
struct FileGroup {
    Flag flag;
    std::string text;
    long long files = 0;
    std::vector<std::string> firstNames; // at most kGroupNames, in the order of the file names
};
constexpr std::size_t kGroupNames = 5;
// Past this many different findings of files that are not records, the rest share one group.
constexpr std::size_t kMostGroups = 40;

struct Journal {
    int error = 0; // the errno value when the folder itself could not be read
    std::vector<JournalEntry> entries; // the records, in the order of their file names
    std::vector<FileGroup> others;     // the files that hold no record
    // Said once when the files' owners could not be compared with the accounts inside: every
    // record has one owner, which is not every student's (a share mounted by one account).
    std::string ownersNote;
};

// Compares, over the whole journal, what no one file shows: each record's owner with the account
// written inside it (unless every record has the same owner, then only ownersNote is set), the
// accounts of each student (by ClassKey and NameKey), and records whose text is the same. It
// adds the findings to the entries; ReadJournal calls it.
void JudgeTogether(Journal& journal);

// How many questions of a record the student was shown: in format 2, those up to the last one not
// «не показан»; in format 1, all 15 of a finished test, and of a test broken off those up to the
// last one with a right option or a choice in the record (the program wrote "верный 0, выбран 0"
// for the questions it never reached).
int ShownQuestions(const quiz::JournalRecord& record);

// Reads every file of the folder (folders inside it are passed over) and judges each against the
// teacher's question key; `now` (seconds since the epoch) is the moment no test can start after.
Journal ReadJournal(const std::string& folder, const QuestionKey& key, long long now);
Journal ReadJournal(const std::string& folder, const QuestionKey& key);

// Judges one file's text as ReadJournal does; the name tells a temporary file.
JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key, long long now);
JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key);

// True when the journal has a finding on any file.
bool AnyFinding(const Journal& journal);

}
