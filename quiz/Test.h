// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The test's own numbers and names, each said once: the program, the teacher's checker and the
// reader of the class journal all take them from here.
namespace quiz {

// A test asks fifteen questions.
constexpr int QuestionsPerTest = 15;
// Each question is a block of four lines: the question, then its three options.
constexpr int kLinesPerBlock = 4;
constexpr int kOptionsPerQuestion = kLinesPerBlock - 1;
// So a test reads the first sixty lines of its file and never a line after them.
constexpr int kTestLines = QuestionsPerTest * kLinesPerBlock;

// The question file, looked up in the current folder.
inline constexpr const char* kQuestionFileName = "Zyx_vopr.txt";
// The teacher's list of classes and students, beside the question file; the test runs without it.
inline constexpr const char* kClassListFileName = "Ученики.txt";
// The folder of the start folder that holds the class journal, one file a test.
inline constexpr const char* kJournalFolder = "Результаты";

}
