// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/Memo.h"
#include "platform/PageControl.h"
#include "platform/RadioButton.h"
#include "platform/Timer.h"
#include "quiz/Journal.h"
#include "quiz/TestSession.h"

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

    // The test of this opening of the window, and of the last one once the window is hidden.
    quiz::TestSession Session;

    // The class journal, on when the start folder holds its folder.
    std::unique_ptr<quiz::TJournal> Journal;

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
    // With the journal on, the student names themselves when the test page first comes to the
    // front in this opening of the window (quiz::JournalTest says when a test is recorded).
    void BeginJournalTest();
    void AskNameWhenTestPageInFront();
    void AskName();
    void WriteRecord(bool finished);
    // Whether the window may close now: with a test that would be recorded as broken off, the
    // student is asked first, so that a slip of the key or the mouse does not end the test.
    bool MayBreakOffTest();

    quiz::JournalTest m_journalTest;
    platform::TTimer m_askTimer;
};

extern TForm2* Form2;
