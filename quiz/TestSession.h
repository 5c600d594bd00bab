// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextFile.h"
#include "quiz/Question.h"
#include "quiz/Test.h"

#include <array>
#include <string>

namespace quiz {

// One run of the test, knowing no window: the question file while the test runs, the question
// read last, the score and the grade. The course window owns one for the whole run of the
// program and drives it from its handlers; the teacher's checker makes one of its own to read a
// file as the test reads it. Every failure of the question file is raised as an input/output
// error.
class TestSession {
public:
    // The question file while a test runs.
    platform::TextFile QuestionFile;
    // The current question, its marker removed.
    std::string QuestionText;
    // The current options, markers removed: option i is Answers[i - 1].
    std::array<std::string, kOptionsPerQuestion> Answers;
    // The number (1 to 3) of the option marked "+" in the block last read, or 0 if none was marked.
    unsigned char RightAnswer = 0;
    // How many blocks the current test has read: after a read, the number of the question on screen.
    int QuestionNumber = 0;
    // Right answers so far in the current test.
    int Score = 0;
    // The grade of the last finished test; 0 until a test has been graded.
    int Grade = 0;

    // Starts a test: score and counter to 0, and the question file opened for reading, by default
    // "Zyx_vopr.txt" of the current folder (the teacher's checker names the file it checks).
    // Raises an input/output error if it cannot be opened.
    void StartTest(const std::string& fileName = kQuestionFileName);
    // Reads the next four-line block: the question, then the three options (QuestionOfBlock's
    // rule). A failed read raises its error at once, and QuestionNumber stays as it was.
    void ReadQuestion();
    // Works out Grade from Score by the grading table.
    void WorkOutGrade();
    // Closes the question file, raising an input/output error if it was not open.
    void EndTest();

    // The SHA-256 of the question file just opened, worked out from its bytes, which the test's
    // questions are then read from: the file is read once. Needs a file opened by StartTest from
    // which no question has been read yet; returns 0 and sets `hex`, or the input/output code of
    // the failure.
    int QuestionFileSha256(std::string& hex);
};

}
