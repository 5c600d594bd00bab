// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/JournalRecord.h"
#include "results/QuestionKey.h"

#include <string>
#include <vector>

namespace results {

// The rules the program scores and grades a test by (quiz/Grading.h), applied again to a
// record's answers. A right answer is the chosen option where the question marks one.
int ScoreOf(const std::array<quiz::RecordAnswer, quiz::QuestionsPerTest>& answers,
    const std::array<int, quiz::QuestionsPerTest>& right);
// 0 to 5 right answers give 2, 6 to 10 give 3, 11 to 13 give 4, 14 or more give 5.
int GradeOf(int score);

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
    int score = 0;                 // the score its answers earn (against the teacher's file when the same)
    int grade = 0;                 // the grade that score earns; 0 for a test broken off
    std::vector<Finding> findings;
};

struct Journal {
    int error = 0; // the errno value when the folder itself could not be read
    std::vector<JournalEntry> entries; // in the order of the file names
};

// Reads every file of the folder (folders inside it are passed over) and judges each against the
// teacher's question key.
Journal ReadJournal(const std::string& folder, const QuestionKey& key);

// Judges one file's text as ReadJournal does; the name tells a temporary file.
JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key);

}
