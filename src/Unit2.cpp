// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit2.h"

#include "platform/Application.h"
#include "quiz/Grading.h"
#include "src/Unit3.h"

using namespace platform;

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : TForm("TForm2")
{
    LoadDefinition(":/Form2.form",
        {
            { "FormShow", [this] { FormShow(); } },
            { "FormHide", [this] { FormHide(); } },
            { "Button1Click", [this] { Button1Click(); } },
            { "Button2Click", [this] { Button2Click(); } },
            { "PageControl1Change", [this] { PageControl1Change(); } },
        });
    Bind("PageControl1", PageControl1);
    Bind("TabSheet1", TabSheet1);
    Bind("TabSheet2", TabSheet2);
    Bind("TabSheet3", TabSheet3);
    Bind("Memo1", Memo1);
    Bind("Memo2", Memo2);
    Bind("GroupBox1", GroupBox1);
    Bind("Label1", Label1);
    Bind("Label2", Label2);
    Bind("Label3", Label3);
    Bind("RadioButton1", RadioButton1);
    Bind("RadioButton2", RadioButton2);
    Bind("RadioButton3", RadioButton3);
    Bind("Button1", Button1);
    Bind("Button2", Button2);
    Journal = std::make_unique<quiz::TJournal>();
    OnCloseQuery = [this] { return MayBreakOffTest(); };
    m_askTimer.SetInterval(0);
    m_askTimer.OnTimer = [this] {
        m_askTimer.SetEnabled(false);
        AskName();
    };
}

void TForm2::FormShow()
{
    m_journalTest = {};
    PrepareTestPage();
    Session.StartTest();
    BeginJournalTest();
    Session.ReadQuestion();
    m_journalTest.NoteQuestionRead(Session);
    ShowQuestion();
}

void TForm2::PrepareTestPage()
{
    Label2->SetCaption("");
    Label3->SetCaption("");
    Button2->SetEnabled(true);
    for (TRadioButton* option : OptionButtons())
        option->SetEnabled(true);
}

void TForm2::BeginJournalTest()
{
    if (!Journal->On())
        return;
    m_journalTest.Begin(Session);
    AskNameWhenTestPageInFront();
}

void TForm2::PageControl1Change()
{
    AskNameWhenTestPageInFront();
}

// The dialog opens from the event loop, once the window or its test page is on screen, so that
// it stands over the course window and the page change has ended.
void TForm2::AskNameWhenTestPageInFront()
{
    if (m_journalTest.recording && !m_journalTest.nameAsked && PageControl1->ActivePage() == TabSheet3)
        m_askTimer.SetEnabled(true);
}

void TForm2::AskName()
{
    quiz::JournalTest& test = m_journalTest;
    if (!test.recording || test.nameAsked || !Showing() || PageControl1->ActivePage() != TabSheet3)
        return;
    test.nameAsked = true;
    std::string name = Journal->lastName;
    std::string className = Journal->lastClass;
    if (Form3 && Form3->AskName(name, className)) {
        Journal->lastName = name;
        Journal->lastClass = className;
        test.record.name = name;
        test.record.className = className;
        test.nameGiven = true;
        // The student goes on at the options of the first question.
        TRadioButton* checked = RadioButton1;
        for (TRadioButton* option : OptionButtons()) {
            if (option->Checked())
                checked = option;
        }
        checked->SetFocus();
        return;
    }
    // Without a name the test of this opening cannot be recorded, so none of its answers is
    // scored; the theory and practice pages stay as they are.
    Button2->SetEnabled(false);
    for (TRadioButton* option : OptionButtons())
        option->SetEnabled(false);
    Label2->SetCaption("Тест не начат: не названы фамилия и имя.");
    Label3->SetCaption("Чтобы пройти тест, закройте окно и откройте его снова.");
}

void TForm2::WriteRecord(bool finished)
{
    Journal->Write(m_journalTest.Finish(Session, finished));
}

void TForm2::ShowQuestion()
{
    ShowQuestion(Session.QuestionNumber, Session.QuestionText, Session.Answers);
}

void TForm2::ShowQuestion(int number, const std::string& text, const std::array<std::string, 3>& options)
{
    Label1->SetCaption(" Вопрос №" + std::to_string(number) + ". " + text);
    RadioButton1->SetCaption(options[0]);
    RadioButton2->SetCaption(options[1]);
    RadioButton3->SetCaption(options[2]);
}

std::array<platform::TRadioButton*, 3> TForm2::OptionButtons() const
{
    return { RadioButton1, RadioButton2, RadioButton3 };
}

int TForm2::ChosenOption() const
{
    const auto options = OptionButtons();
    for (int i = 0; i < 3; ++i) {
        if (options[i]->Checked())
            return i + 1;
    }
    return 0;
}

void TForm2::FormHide()
{
    // A test broken off after at least one scored answer is recorded as not finished.
    if (m_journalTest.OwesBrokenOffRecord())
        WriteRecord(false);
    Session.EndTest();
}

bool TForm2::MayBreakOffTest()
{
    // The same test as FormHide's: only a test that would go into the journal as broken off asks.
    if (!m_journalTest.OwesBrokenOffRecord())
        return true;
    return Application->AskQuestion("Тест не закончен: отвечено на " + std::to_string(m_journalTest.answered)
            + " из " + std::to_string(quiz::QuestionsPerTest)
            + " вопросов. Прервать тест? Он будет записан как прерванный.",
        "Прервать", "Продолжить");
}

void TForm2::Button1Click()
{
    Close();
}

// "Дальше": scores the question on screen, then either finishes the test or shows the next one.
void TForm2::Button2Click()
{
    quiz::JournalTest& test = m_journalTest;
    // With the journal on, no answer is scored before the student has named themselves.
    if (test.recording && !test.nameGiven)
        return;
    const int chosen = ChosenOption();
    if (quiz::AnswerScores(chosen, Session.RightAnswer))
        ++Session.Score;
    test.NoteAnswer(Session, chosen);
    if (Session.QuestionNumber == quiz::QuestionsPerTest) {
        Button2->SetEnabled(false);
        Label2->SetCaption("Вы набрали " + std::to_string(Session.Score) + " баллов.");
        Session.WorkOutGrade();
        Label3->SetCaption("Ваша оценка " + std::to_string(Session.Grade));
        if (test.recording && !test.written)
            WriteRecord(true);
    } else {
        Session.ReadQuestion();
        test.NoteQuestionRead(Session);
        ShowQuestion();
    }
}
