// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit2.h"

#include "platform/Encoding.h"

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
    // A score of 0 is graded 2 as well, so that the grade line never shows a grade that this
    // test did not earn.
    if (Score >= 0 && Score < 6)
        Grade = 2;
    if (Score > 5 && Score < 11)
        Grade = 3;
    if (Score > 10 && Score < 14)
        Grade = 4;
    if (Score > 13)
        Grade = 5;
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
}

void TForm2::FormShow()
{
    PrepareTestPage();
    StartTest();
    ReadQuestion();
    ShowQuestion();
}

void TForm2::PrepareTestPage()
{
    Label2->SetCaption("");
    Label3->SetCaption("");
    Button2->SetEnabled(true);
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

void TForm2::FormHide()
{
    CloseFile(QuestionFile);
    CheckIOResult();
}

void TForm2::Button1Click()
{
    Close();
}

// "Дальше": scores the question on screen, then either finishes the test or shows the next one.
void TForm2::Button2Click()
{
    if (RadioButton1->Checked() && RightAnswer == 1)
        ++Score;
    if (RadioButton2->Checked() && RightAnswer == 2)
        ++Score;
    if (RadioButton3->Checked() && RightAnswer == 3)
        ++Score;
    if (QuestionNumber == QuestionsPerTest) {
        Button2->SetEnabled(false);
        Label2->SetCaption("Вы набрали " + std::to_string(Score) + " баллов.");
        WorkOutGrade();
        Label3->SetCaption("Ваша оценка " + std::to_string(Grade));
    } else {
        ReadQuestion();
        ShowQuestion();
    }
}
