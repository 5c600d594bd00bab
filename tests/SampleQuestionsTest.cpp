// SPDX-License-Identifier: GPL-3.0-or-later
// The sample question file that ships with the program: fifteen blocks with one right option each,
// and every question and option of it shown whole in the course window's label and radio buttons.

#include "tests/WindowTestSupport.h"
#include "platform/QtAccess.h"

#include <QLabel>
#include <QRadioButton>

#include <fstream>
#include <iterator>

using namespace platform;

namespace {

std::string SampleBytes()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}

TEST(SampleQuestions, FifteenBlocksEachWithExactlyOneRightOptionAndThreeDifferentOptions)
{
    std::string bytes = SampleBytes();
    ASSERT_FALSE(bytes.empty());
    // Saved as a Windows editor saves it: CR LF after every line, the last one included.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    ASSERT_EQ(lines.size(), 60u);
    for (size_t block = 0; block < 15; ++block) {
        SCOPED_TRACE("question " + std::to_string(block + 1));
        const std::string& question = lines[4 * block];
        ASSERT_FALSE(question.empty());
        EXPECT_NE(question[0], '+');
        EXPECT_NE(question[0], '-');
        int right = 0;
        std::vector<std::string> texts;
        for (size_t i = 1; i <= 3; ++i) {
            const std::string& option = lines[4 * block + i];
            ASSERT_GT(option.size(), 1u);
            EXPECT_TRUE(option[0] == '+' || option[0] == '-') << option;
            right += option[0] == '+';
            texts.push_back(option.substr(1));
        }
        EXPECT_EQ(right, 1);
        EXPECT_NE(texts[0], texts[1]);
        EXPECT_NE(texts[0], texts[2]);
        EXPECT_NE(texts[1], texts[2]);
    }
}

TEST_F(ProgramWindows, EveryQuestionOfTheSampleFitsItsLabelAndEveryOptionItsButton)
{
    // The fixture's folder holds the sample file; a test run shows its questions one by one.
    int shown = 0;
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([&] {
        auto* label = static_cast<QLabel*>(QtWidget(Form2->Label1));
        TRadioButton* options[] = { Form2->RadioButton1, Form2->RadioButton2, Form2->RadioButton3 };
        for (int n = 1; n <= 15; ++n) {
            SCOPED_TRACE("question " + std::to_string(n) + ": " + Form2->Label1->Caption());
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
            for (TRadioButton* option : options) {
                auto* button = static_cast<QRadioButton*>(QtWidget(option));
                EXPECT_LE(button->sizeHint().width(), button->width()) << option->Caption();
            }
            ++shown;
            ClickOn(QtWidget(Form2->RadioButton1));
            ClickOn(QtWidget(Form2->Button2));
        }
    });
    Form2->ShowModal();
    EXPECT_EQ(shown, 15);
    EXPECT_TRUE(errors.empty());
}
