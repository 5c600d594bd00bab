// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/Memo.h"
#include "platform/PageControl.h"
#include "platform/RadioButton.h"
#include "platform/TextFile.h"
#include "platform/Timer.h"
#include "src/Journal.h"

#include <array>
#include <memory>
#include <string>

// The course window: the theory, the practical assignments and the test, as three pages.
// Showing the window starts a test and hiding it ends the test, whichever page is in front.
class TForm2 : public platform::TForm {
public:
    TForm2();

    platform::TPageControl* PageControl1 = nullptr;
    platform::TTabSheet* TabSheet1 = nullptr;
    platform::TTabSheet* TabSheet2 = nullptr;
    platform::TTabSheet* TabSheet3 = nullptr;
    platform::TMemo* Memo1 = nullptr;
    platform::TMemo* Memo2 = nullptr;
    platform::TGroupBox* GroupBox1 = nullptr;
    platform::TLabel* Label1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TRadioButton* RadioButton1 = nullptr;
    platform::TRadioButton* RadioButton2 = nullptr;
    platform::TRadioButton* RadioButton3 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TButton* Button2 = nullptr;

    void FormShow();
    void FormHide();
    void Button1Click();
    void Button2Click();
    void PageControl1Change();

    // The class journal, on when the start folder holds its folder.
    std::unique_ptr<TJournal> Journal;

    // Puts the question line and the three options of the block just read on the page.
    void ShowQuestion();

    // The same for any question: its number, its text and its options, markers removed. The
    // teacher's checker calls it to draw and measure each question as the test shows it.
    void ShowQuestion(int number, const std::string& text, const std::array<std::string, 3>& options);
    // Empties the score and grade lines and enables "Дальше", as the start of a test leaves the
    // test page.
    void PrepareTestPage();
    // The radio buttons of the three options, in order.
    std::array<platform::TRadioButton*, 3> OptionButtons() const;
    // The option checked on the page (1 to 3), or 0 if none is.
    int ChosenOption() const;

private:
    // With the journal on, a test is recorded once its question file is open: the student names
    // themselves when the test page first comes to the front in this opening of the window, and
    // the record is written when the fifteenth answer is scored or the window closes after at
    // least one was.
    void BeginJournalTest();
    void AskNameWhenTestPageInFront();
    void AskName();
    void NoteQuestionRead();
    void WriteRecord(bool finished);
    // Whether the window may close now: with a test that would be recorded as broken off, the
    // student is asked first, so that a slip of the key or the mouse does not end the test.
    bool MayBreakOffTest();

    struct JournalTest {
        bool recording = false; // this opening's test goes into the journal
        bool nameAsked = false;
        bool nameGiven = false;
        bool written = false;
        int answered = 0;
        std::time_t start = 0;
        platform::JournalRecord record;
    };
    JournalTest m_journalTest;
    platform::TTimer m_askTimer;
};

extern TForm2* Form2;

// The test state, alive for the whole run of the program and shared by the procedures below
// and the course window's handlers.
extern platform::TextFile QuestionFile;
// The current question, its marker removed.
extern std::string QuestionText;
// The current options, markers removed: option i is Answers[i - 1].
extern std::array<std::string, 3> Answers;
// The number (1 to 3) of the option marked "+" in the block last read, or 0 if none was marked.
extern unsigned char RightAnswer;
// How many blocks the current test has read: after a read, the number of the question on screen.
extern int QuestionNumber;
// Right answers so far in the current test.
extern int Score;
// Scratch holder for the answer line being read.
extern std::string LineBuffer;
// The grade of the last finished test; 0 until a test has been graded in this run.
extern int Grade;

constexpr int QuestionsPerTest = 15;

// Starts a test: score and counter to 0, and the question file opened for reading, by default
// "Zyx_vopr.txt" of the current folder (the teacher's checker names the file it checks). Raises
// an input/output error if it cannot be opened.
void StartTest(const std::string& fileName = "Zyx_vopr.txt");
// Reads the next four-line block: the question, then the three options. The first character of
// every line is a marker and is dropped; an option whose marker is "+" is the right one.
void ReadQuestion();
// Works out Grade from Score: 0 to 5 right answers give 2, 6 to 10 give 3, 11 to 13 give 4,
// 14 or more give 5.
void WorkOutGrade();
