// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit2.h"

#include "platform/Application.h"
#include "platform/Encoding.h"
#include "platform/LocalTime.h"
#include "platform/Sha256.h"
#include "src/Grading.h"
#include "src/Unit3.h"

#include <filesystem>

using namespace platform;

TForm2* Form2 = nullptr;

TextFile QuestionFile;
std::string QuestionText;
std::array<std::string, 3> Answers;
unsigned char RightAnswer = 0;
int QuestionNumber = 0;
int Score = 0;
std::string LineBuffer;
int Grade = 0;

void StartTest(const std::string& fileName)
{
    Score = 0;
    QuestionNumber = 0;
    AssignFile(QuestionFile, fileName);
    Reset(QuestionFile);
    CheckIOResult();
}

void ReadQuestion()
{
    ReadLn(QuestionFile, QuestionText);
    CheckIOResult();
    Delete(QuestionText, 1, 1);
    // Each block names its own right answer: a block without a "+" line has none, so that no
    // option can score on it, whatever the block before it said.
    RightAnswer = 0;
    for (unsigned char i = 1; i <= 3; ++i) {
        ReadLn(QuestionFile, LineBuffer);
        CheckIOResult();
        if (!LineBuffer.empty() && LineBuffer[0] == '+')
            RightAnswer = i;
        Answers[i - 1] = CopyFrom(LineBuffer, 2);
    }
    ++QuestionNumber;
}

void WorkOutGrade()
{
    Grade = GradeForScore(Score);
}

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
    Journal = std::make_unique<TJournal>();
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
    StartTest();
    BeginJournalTest();
    ReadQuestion();
    NoteQuestionRead();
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
    JournalTest& test = m_journalTest;
    test.record = NewRecord();
    test.start = std::time(nullptr);
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute("Zyx_vopr.txt", error);
    test.record.questionFile = error ? std::string("Zyx_vopr.txt") : path.string();
    // The hash is of the file just opened, read once more from the start; a file that cannot be
    // read for it leaves the test out of the journal rather than record a wrong hash.
    test.recording = Sha256OfFile("Zyx_vopr.txt", test.record.questionSha256) == 0;
    AskNameWhenTestPageInFront();
}

void TForm2::NoteQuestionRead()
{
    if (m_journalTest.recording && QuestionNumber >= 1 && QuestionNumber <= QuestionsPerTest)
        m_journalTest.record.answers[QuestionNumber - 1].right = RightAnswer;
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
    JournalTest& test = m_journalTest;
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
    JournalTest& test = m_journalTest;
    test.written = true;
    test.record.start = LocalIso8601(test.start);
    test.record.end = LocalIso8601(std::time(nullptr));
    test.record.finished = finished;
    test.record.score = Score;
    test.record.grade = finished ? Grade : 0;
    Journal->Write(test.record);
}

void TForm2::ShowQuestion()
{
    ShowQuestion(QuestionNumber, QuestionText, Answers);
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
    const JournalTest& test = m_journalTest;
    if (test.recording && test.nameGiven && !test.written && test.answered > 0)
        WriteRecord(false);
    CloseFile(QuestionFile);
    CheckIOResult();
}

bool TForm2::MayBreakOffTest()
{
    // The same test as FormHide's: only a test that would go into the journal as broken off asks.
    const JournalTest& test = m_journalTest;
    if (!test.recording || !test.nameGiven || test.written || test.answered == 0)
        return true;
    return Application->AskQuestion("Тест не закончен: отвечено на " + std::to_string(test.answered) + " из "
            + std::to_string(QuestionsPerTest)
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
    JournalTest& test = m_journalTest;
    // With the journal on, no answer is scored before the student has named themselves.
    if (test.recording && !test.nameGiven)
        return;
    const int chosen = ChosenOption();
    if (AnswerScores(chosen, RightAnswer))
        ++Score;
    if (test.recording && QuestionNumber >= 1 && QuestionNumber <= QuestionsPerTest) {
        test.record.answers[QuestionNumber - 1] = { RightAnswer, chosen };
        ++test.answered;
    }
    if (QuestionNumber == QuestionsPerTest) {
        Button2->SetEnabled(false);
        Label2->SetCaption("Вы набрали " + std::to_string(Score) + " баллов.");
        WorkOutGrade();
        Label3->SetCaption("Ваша оценка " + std::to_string(Grade));
        if (test.recording && !test.written)
            WriteRecord(true);
    } else {
        ReadQuestion();
        NoteQuestionRead();
        ShowQuestion();
    }
}
