// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/Question.h"
#include "quiz/Test.h"

#include <array>
#include <string>
#include <vector>

// The plain form of a test's questions that the converters share: the question file's blocks,
// Moodle's GIFT and Aiken files are all read into it and written from it.
namespace checker {

// One question (its text, its three options and the number of the right option, 1 to 3, or 0
// when no option is marked right), and where it stands in the file it was read from. Texts are
// UTF-8 and hold no line end.
struct QuestionBlock : quiz::Question {
    int line = 0; // the line of the file it was read from, counted from 1 (0: not read from a file)
};

// What a reader of another format has to say about a line of its input: what it left out of a
// question it took, why it skipped a question, or that the input holds too few questions.
struct ImportNote {
    enum class Kind {
        LeftOut, // the question was taken without something it had (a name, feedback, markup)
        Skipped, // the question was not taken
        Error,   // the input cannot make a test
    };
    int line = 0; // counted from 1; 0 for the whole input
    Kind kind = Kind::LeftOut;
    std::string text; // Russian, one line
};

// The questions a reader took, the first fifteen usable ones in the order of the input, and its
// notes in the order of the lines.
struct ImportResult {
    std::vector<QuestionBlock> blocks;
    std::vector<ImportNote> notes;
    int usable = 0; // how many questions of the input could be taken, the fifteen included

    // True when the input gives a whole test: fifteen questions and no error.
    bool Complete() const;
};

// What a writer of another format has to say about a question of the test.
struct ExportProblem {
    int question = 0; // 1 to 15
    int option = 0;   // 1 to 3, or 0 for the question's text
    bool error = true; // an error leaves the output unusable; otherwise something is only lost
    std::string text;  // Russian, one line
};

// The text a writer made, UTF-8, and its problems in the order of the questions.
struct ExportResult {
    std::string text;
    std::vector<ExportProblem> problems;

    // True when no problem is an error, so the text may be written.
    bool Usable() const;
};

// Begins a writer's problems for a block: the error for a block whose options none is right.
void CheckRightOption(const QuestionBlock& block, int number, ExportResult& result);

// How many questions a test takes from an imported file.
using quiz::QuestionsPerTest;

// Finishes a reader's result: keeps the first fifteen questions, notes those left after them at
// the line of the first one, puts the notes in the order of the lines, and adds the error for a
// file of fewer than fifteen usable questions.
void FinishImport(ImportResult& result, std::vector<QuestionBlock> usable);

// The fifteen blocks of a test as the program reads them from the lines of a question file (UTF-8,
// as the program's reader gives them), by the test's own rule (quiz::QuestionOfBlock), with empty
// texts for the lines the file lacks.
std::vector<QuestionBlock> BlocksOfTest(const std::vector<std::string>& lines);

// The question file's lines for the blocks, as UTF-8: "?" before each question, "+" before the
// right option and "-" before the others.
std::vector<std::string> QuestionFileLines(const std::vector<QuestionBlock>& blocks);

// The same lines as one text, every line ended by CR LF.
std::string QuestionFileText(const std::vector<QuestionBlock>& blocks);

// The part of a text without the blanks (spaces and tabs) at its two ends.
std::string TrimBlanks(const std::string& text);

}
