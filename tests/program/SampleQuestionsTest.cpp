// SPDX-License-Identifier: GPL-3.0-or-later
// The sample question file that ships with the program: fifteen blocks with one right option each,
// every question answered by the theory text, and every question and option of it shown whole in
// the course window's label and radio buttons.

#include "tests/support/WindowTestSupport.h"
#include "platform/Encoding.h"
#include "platform/qt/QtAccess.h"

#include <QLabel>
#include <QRadioButton>

#include <fstream>
#include <iterator>
#include <regex>

using namespace platform;

namespace {

std::string SampleBytes()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of the sample, CR LF ends taken off, as UTF-8.
std::vector<std::string> SampleLines()
{
    std::vector<std::string> lines;
    for (std::string line : SplitLines(Cp1251ToUtf8(SampleBytes()))) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> TheoryLines()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/resources/theory.txt", std::ios::binary);
    return SplitLines(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Lines first to last of the theory (counted from 1) in one line: each line break and each run of
// blanks or tabs becomes one blank.
std::string Passage(const std::vector<std::string>& theory, int first, int last)
{
    std::string joined;
    for (int i = first; i <= last && i <= static_cast<int>(theory.size()); ++i) {
        for (char c : theory[i - 1] + " ") {
            bool blank = c == ' ' || c == '\t';
            if (!blank || (!joined.empty() && joined.back() != ' '))
                joined += blank ? ' ' : c;
        }
    }
    return joined;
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

// The sample questions in the real course window, built afresh for each test.
class SampleQuestionsShown : public ProgramWindows {};

TEST_F(SampleQuestionsShown, EveryQuestionOfTheSampleFitsItsLabelAndEveryOptionItsButton)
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

// Each question of the sample is answered by the theory: a row names the question, its right
// option with words of that option, and the lines of the theory where a phrase that gives the
// answer stands. A question whose answer the theory no longer gives, or whose right option moved,
// fails here.
TEST(SampleQuestions, EveryQuestionIsAnsweredByTheLinesOfTheTheoryThatTheTableNames)
{
    const struct {
        int question;
        int right;
        const char* option; // words of the right option
        int first, last; // lines of the theory
        const char* phrase;
    } answers[] = {
        { 1, 2, "8 раз", 528, 529, "тело выполняется n1 - n2 + 1 раз, если n1 >= n2" },
        { 1, 2, "8 раз", 540, 541, "for i := 10 downto 3 do write(i, ' '); выводит 10 9 8 7 6 5 4 3: его тело выполняется 10 - 3 + 1 = 8 раз" },
        { 2, 1, "repeat ... until", 589, 590, "тело цикла repeat всегда выполняется хотя бы один раз" },
        { 3, 3, "Перед каждым выполнением тела", 563, 564, "Условие проверяется перед каждым выполнением тела" },
        { 3, 3, "Перед каждым выполнением тела", 565, 566, "тело может не выполниться ни разу, если условие ложно с самого начала" },
        { 4, 3, "после выполнения тела условие оказывается истинным", 588, 589,
            "как только после выполнения тела условие окажется истинным, цикл заканчивается" },
        { 5, 2, "хотя бы один корень", 84, 86, "F(a)·F(b) < 0, то уравнение F(x) = 0 имеет на этом отрезке хотя бы один корень" },
        { 6, 1, "Строгая монотонность", 87, 88, "строго монотонна на отрезке [a; b], то этот корень единственный" },
        { 7, 2, "Два близких корня", 107, 110, "Если на концах отрезка [x; x+h] функция имеет одинаковые знаки, естественно считать, "
                                                 "что корня на нём нет. Однако если функция на этом отрезке немонотонна, корни на "
                                                 "нём всё же могут быть (например, два близких корня)" },
        { 8, 3, "[c; b]", 604, 604, "если F(a)·F(c) > 0, корень лежит на [c; b]" },
        { 9, 1, "(b - a)/2", 124, 125, "отличается от корня не больше чем на половину длины отрезка" },
        { 10, 1, "b - a <= 2·eps", 123, 124, "отрезок [an; bn], длина которого не превосходит 2eps" },
        { 11, 3, "xn = f(xn-1)", 140, 141, "Применяя последовательно формулу xn = f(xn-1), n = 1, 2, ..." },
        { 12, 2, "|f'(x)| <= q < 1", 169, 170,
            "значения f(x) принадлежат отрезку [a; b] при всех x из [a; b]; 3) существует такое действительное число q, "
            "что |f'(x)| <= q < 1 при всех x из [a; b]" },
        { 13, 1, "q·|xn - xn-1|/(1 - q)", 222, 222, "dn = |x* - xn|" },
        { 13, 1, "q·|xn - xn-1|/(1 - q)", 246, 246, "dn <= q|xn - xn-1|/(1 - q)" },
        { 14, 3, "eps·(1 - q)/q", 250, 253, "Чтобы найти корень с точностью eps, достаточно, чтобы выполнялось условие "
                                              "q|xn - xn-1|/(1 - q) <= eps, т. е. неравенство (1.14): |xn - xn-1| <= eps(1 - q)/q" },
        { 15, 2, "|1 - m·F'(x)| <= q < 1", 276, 277, "чтобы на всём отрезке [a; b] было |1 - mF'(x)| <= q < 1" },
        { 15, 2, "m = 1/max F'(x)", 278, 279, "можно взять m = 1/M1 при F'(x) > 0" },
    };
    std::vector<std::string> sample = SampleLines();
    std::vector<std::string> theory = TheoryLines();
    ASSERT_GE(sample.size(), 60u);
    std::vector<bool> answered(16, false);
    for (const auto& row : answers) {
        SCOPED_TRACE("question " + std::to_string(row.question) + ", lines " + std::to_string(row.first) + " to "
            + std::to_string(row.last));
        ASSERT_TRUE(row.question >= 1 && row.question <= 15 && row.right >= 1 && row.right <= 3);
        int marked = 0;
        for (int i = 1; i <= 3; ++i) {
            const std::string& option = sample[4 * (row.question - 1) + i];
            if (!option.empty() && option[0] == '+')
                marked = i;
        }
        EXPECT_EQ(marked, row.right) << sample[4 * (row.question - 1)];
        EXPECT_NE(sample[4 * (row.question - 1) + row.right].find(row.option), std::string::npos)
            << "the right option reads: " << sample[4 * (row.question - 1) + row.right];
        std::string passage = Passage(theory, row.first, row.last);
        EXPECT_NE(passage.find(row.phrase), std::string::npos) << "the lines read: " << passage;
        answered[row.question] = true;
    }
    for (int question = 1; question <= 15; ++question)
        EXPECT_TRUE(answered[question]) << "no row for question " << question;
}

// The sample writes intervals as the theory does, with a semicolon between the ends.
TEST(SampleQuestions, IntervalsAreWrittenWithASemicolonAsInTheTheory)
{
    std::vector<std::string> sample = SampleLines();
    const std::regex interval(R"(\[([^\]\[]*)\])");
    int intervals = 0;
    for (const std::string& line : sample) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), interval); it != std::sregex_iterator(); ++it) {
            std::string inside = (*it)[1];
            EXPECT_NE(inside.find("; "), std::string::npos) << line;
            EXPECT_EQ(inside.find(','), std::string::npos) << line;
            ++intervals;
        }
    }
    EXPECT_GT(intervals, 20);
}
