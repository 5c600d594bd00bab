#include "tests/WindowTestSupport.h"

#include <QTimer>
#include <QWidget>

using namespace platform;

// A whole session of the real windows, as a student has it: each page opened from the main menu,
// a whole test taken, the course window closed and opened again, and the program ended with
// «Выход». The sanitizer build runs it too, so that every path through it is checked for memory
// faults and leaks.
TEST_F(ProgramWindows, AWholeSessionFromStartToExit)
{
    std::vector<int> pages;
    std::string scoreLine, gradeLine, reopenedLine;
    bool reopenedEnabled = false;
    QTimer::singleShot(0, [&] {
        TButton* courseButtons[] = { Form1->Button1, Form1->Button2, Form1->Button3 };
        for (TButton* button : courseButtons) {
            WhenShown([&] {
                pages.push_back(Form2->PageControl1->PageIndex());
                ClickOn(Form2->Button1->Widget());
            });
            ClickOn(button->Widget());
        }
        WhenShown([&] {
            for (int n = 1; n <= QuestionsPerTest; ++n) {
                ClickOn((n % 3 == 0 ? Form2->RadioButton3 : n % 3 == 1 ? Form2->RadioButton1 : Form2->RadioButton2)->Widget());
                ClickOn(Form2->Button2->Widget());
            }
            scoreLine = Form2->Label2->Caption();
            gradeLine = Form2->Label3->Caption();
            ClickOn(Form2->Button1->Widget());
        });
        ClickOn(Form1->Button3->Widget());
        WhenShown([&] {
            reopenedLine = Form2->Label1->Caption();
            reopenedEnabled = Form2->Button2->Enabled();
            Form2->Widget()->close();
        });
        ClickOn(Form1->Button3->Widget());
        ClickOn(Form1->Button4->Widget());
    });
    Application->Run();
    EXPECT_EQ(pages, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE(scoreLine.starts_with("Вы набрали ")) << scoreLine;
    EXPECT_TRUE(gradeLine.starts_with("Ваша оценка ")) << gradeLine;
    EXPECT_TRUE(reopenedLine.starts_with(" Вопрос №1. ")) << reopenedLine;
    EXPECT_TRUE(reopenedEnabled);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
