// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QuestionFileFixtures.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QTimer>
#include <QWidget>

using namespace platform;

// The program's two windows, built afresh for each test.
class Session : public ProgramWindows {};

// A whole session of the real windows, as a student has it: each page opened from the main menu,
// a whole test taken, the course window closed and opened again, and the program ended with
// «Выход». The sanitizer build runs it too, so that every path through it is checked for memory
// faults and leaks.
TEST_F(Session, AWholeSessionFromStartToExit)
{
    // The option picked for question n: 1, 2, 3, 1, 2, 3 and so on.
    auto pick = [](int n) { return (n - 1) % 3 + 1; };
    std::vector<int> pages;
    std::string scoreLine, gradeLine, reopenedLine;
    bool reopenedEnabled = false;
    QTimer::singleShot(0, [&] {
        TButton* courseButtons[] = { Form1->Button1, Form1->Button2, Form1->Button3 };
        for (TButton* button : courseButtons) {
            WhenShown([&] {
                pages.push_back(Form2->PageControl1->PageIndex());
                ClickOn(QtWidget(Form2->Button1));
            });
            ClickOn(QtWidget(button));
        }
        WhenShown([&] {
            for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
                TRadioButton* options[] = { Form2->RadioButton1, Form2->RadioButton2, Form2->RadioButton3 };
                ClickOn(QtWidget(options[pick(n) - 1]));
                ClickOn(QtWidget(Form2->Button2));
            }
            scoreLine = Form2->Label2->Caption();
            gradeLine = Form2->Label3->Caption();
            ClickOn(QtWidget(Form2->Button1));
        });
        ClickOn(QtWidget(Form1->Button3));
        WhenShown([&] {
            reopenedLine = Form2->Label1->Caption();
            reopenedEnabled = Form2->Button2->Enabled();
            QtWidget(Form2)->close();
        });
        ClickOn(QtWidget(Form1->Button3));
        ClickOn(QtWidget(Form1->Button4));
    });
    Application->Run();
    EXPECT_EQ(pages, (std::vector<int> { 0, 1, 2 }));
    // The score is what the sample file's "+" lines give for the options picked.
    const std::vector<tests::Question> sample = tests::SampleQuestions();
    ASSERT_EQ(sample.size(), 15u);
    int score = 0;
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n)
        score += sample[n - 1].right == pick(n);
    EXPECT_EQ(scoreLine, "Вы набрали " + std::to_string(score) + " баллов.");
    EXPECT_EQ(gradeLine, "Ваша оценка " + std::to_string(tests::GradeForScore(score)));
    EXPECT_EQ(reopenedLine, " Вопрос №1. " + sample[0].text);
    EXPECT_TRUE(reopenedEnabled);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
