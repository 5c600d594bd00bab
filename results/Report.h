// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/Analysis.h"
#include "results/Journal.h"

#include <string>
#include <vector>

namespace results {

// The records of the journal sorted by class, then name, as Russian sorts them, then by the
// start of the test; equal texts that the collator still tells apart keep its order.
std::vector<const JournalEntry*> SortedRecords(const Journal& journal);

// One student of the table: every spelling of the class and the name that ClassKey and NameKey
// read as one. The last and the best are of the finished tests, null when there is none.
struct Student {
    std::string className; // as shown: ClassShown, or "—" for none
    std::string name;      // the spelling most of the records have
    std::vector<const JournalEntry*> tests; // in the order of their start
    const JournalEntry* last = nullptr;
    const JournalEntry* best = nullptr;
    bool flagged = false;
};

// The students of the sorted records, in their order.
std::vector<Student> Students(const std::vector<const JournalEntry*>& records);

// The class and the name one student's records are shown under.
std::string ClassOf(const std::vector<const JournalEntry*>& group);
std::string NameOf(const std::vector<const JournalEntry*>& group);

// The lines that say which spellings of a class or of a student's name were taken as one, after
// an empty line; empty when none were.
std::string MergedSpellings(const std::vector<const JournalEntry*>& records);

// A record's local time as a Russian reader and a spreadsheet in a Russian setting read it:
// "17.12.2026 14:31:40", or without the seconds.
std::string RussianDateTime(const std::string& iso, bool withSeconds);

// The table of students: one row per name and class, with the number of tests taken, the last
// and the best grade of the finished tests and when each was got. The grades are those that the
// answers earn.
std::string StudentTable(const Journal& journal);

// Every test, one row each.
std::string TestTable(const Journal& journal);

// The figures of the fifteen questions, with a line under each question that is pointed out.
std::string AnalysisText(const Analysis& analysis);

// Every file that is flagged, named, with what was found.
std::string FindingsText(const Journal& journal);

}
