// SPDX-License-Identifier: GPL-3.0-or-later
// The controls' own measure of what of their caption fits: the question label with its font, size
// and wrapping, a radio button beside its indicator; and a radio button that is unchecked.

#include "tests/support/WindowTestSupport.h"

#include <string>

namespace {


class ControlMeasure : public ProgramWindows {};

TEST_F(ControlMeasure, TheQuestionLabelMeasuresWithItsOwnFontSizeAndWrap)
{
    platform::TLabel* label = Form2->Label1;
    ASSERT_TRUE(label->WordWrap());
    label->SetCaption(" Вопрос №1. Короткий вопрос?");
    EXPECT_TRUE(label->CaptionFits());
    EXPECT_EQ(label->ShownCharacters(), 28u);

    std::string words;
    for (int i = 0; i < 80; ++i)
        words += "слово ";
    label->SetCaption(words);
    EXPECT_FALSE(label->CaptionFits());
    const std::size_t shown = label->ShownCharacters();
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, 480u);
    // Whole words only: the wrapped lines that show end at a word's end.
    EXPECT_EQ(shown % 6, 0u) << shown;

    // The same caption in a taller label shows more, in a larger font less.
    const int height = label->Height();
    label->SetBounds(label->Left(), label->Top(), label->Width(), height * 3);
    EXPECT_GT(label->ShownCharacters(), shown);
    label->SetBounds(label->Left(), label->Top(), label->Width(), height);
    platform::TFont font = label->Font();
    font.Height = -22;
    label->SetFont(font);
    EXPECT_LT(label->ShownCharacters(), shown);
}

TEST_F(ControlMeasure, ALongWordShowsOnlyAsFarAsTheLabelsEdge)
{
    platform::TLabel* label = Form2->Label1;
    label->SetCaption(std::string(400, 'W'));
    EXPECT_FALSE(label->CaptionFits());
    EXPECT_GT(label->ShownCharacters(), 10u);
    EXPECT_LT(label->ShownCharacters(), 400u);
}

TEST_F(ControlMeasure, ARadioButtonMeasuresBesideItsIndicator)
{
    platform::TRadioButton* button = Form2->RadioButton1;
    button->SetCaption("repeat ... until");
    EXPECT_TRUE(button->CaptionFits());
    EXPECT_EQ(button->ShownCharacters(), 16u);
    std::string wide;
    for (int i = 0; i < 30; ++i)
        wide += "вариант ";
    button->SetCaption(wide);
    EXPECT_FALSE(button->CaptionFits());
    const std::size_t shown = button->ShownCharacters();
    EXPECT_GT(shown, 30u);
    EXPECT_LT(shown, wide.size() / 2);
    // A narrower button shows less.
    button->SetBounds(button->Left(), button->Top(), button->Width() / 2, button->Height());
    EXPECT_LT(button->ShownCharacters(), shown);
}

TEST_F(ControlMeasure, UncheckingTheCheckedRadioButtonLeavesNoneChecked)
{
    ASSERT_TRUE(Form2->RadioButton1->Checked());
    Form2->RadioButton1->SetChecked(false);
    EXPECT_FALSE(Form2->RadioButton1->Checked());
    EXPECT_FALSE(Form2->RadioButton2->Checked());
    EXPECT_FALSE(Form2->RadioButton3->Checked());
    Form2->RadioButton3->SetChecked(true);
    Form2->RadioButton2->SetChecked(true);
    EXPECT_FALSE(Form2->RadioButton3->Checked());
    EXPECT_TRUE(Form2->RadioButton2->Checked());
}

}
