// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

using namespace platform;

namespace {

std::string ReadSource(const std::string& name)
{
    std::ifstream in(std::string(SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number of characters of UTF-8 text.
size_t Characters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool IsBlankOnly(const std::string& line)
{
    return !line.empty() && line.find_first_not_of(' ') == std::string::npos;
}

QPlainTextEdit* Edit(TMemo* memo)
{
    return static_cast<QPlainTextEdit*>(QtWidget(memo));
}

}

TEST(CourseTexts, TheTheoryTextKeepsItsShape)
{
    std::string text = ReadSource("resources/theory.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines = SplitLines(text);
    // The first 373 lines keep their layout and end with the sentence that announces the Pascal
    // program. The notes on the notation and on typing numbers, the listing, the lines on what it
    // prints, the section on the loop statements with the bisection program, and the list of
    // literature follow them.
    const size_t part = 373;
    ASSERT_EQ(lines.size(), 774u);

    const std::pair<int, const char*> headings[] = {
        { 1, "Алгебраические и трансцендентные уравнения" },
        { 2, "Постановка задачи" },
        { 64, "Отделение корней" },
        { 114, "Метод половинного деления " },
        { 131, "Метод простой итерции" },
        { 211, "Оценка погрешности метода итераций" },
        { 268, "Преобразование уравнения к итерационному виду" },
    };
    for (const auto& [number, heading] : headings) {
        EXPECT_EQ(lines[number - 1], heading) << "line " << number;
        if (number > 1) {
            EXPECT_EQ(lines[number], "") << "after line " << number;
        }
    }
    // The headings after the iteration program: the loop statements and the literature, each
    // alone on its line between empty lines.
    const std::pair<int, const char*> laterHeadings[] = {
        { 510, "Циклические операторы языка Паскаль" },
        { 770, "Литература" },
    };
    for (const auto& [number, heading] : laterHeadings) {
        EXPECT_EQ(lines[number - 1], heading) << "line " << number;
        EXPECT_EQ(lines[number - 2], "") << "before line " << number;
        EXPECT_EQ(lines[number], "") << "after line " << number;
    }

    // The formula labels at the right ends of their lines, in order, with the lines they stand on.
    std::regex label(R"( {5,}\((1\.\d+)\)\s*$)");
    std::vector<std::pair<std::string, int>> labels;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        if (std::regex_search(lines[i], match, label))
            labels.emplace_back(match[1], static_cast<int>(i + 1));
    }
    std::vector<std::string> names;
    for (const auto& entry : labels)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string> { "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "1.10",
                         "1.11", "1.12", "1.13", "1.5", "1.17" }));
    ASSERT_EQ(labels.size(), 15u);
    EXPECT_EQ(labels[0].second, 8);
    EXPECT_EQ(labels[12].second, 246);
    // The second (1.5) and (1.17) stand on lines 311 and 366: the reason why the first iteration
    // form diverges is told within its three lines.
    EXPECT_EQ(labels[13].second, 311);
    EXPECT_EQ(labels[14].second, 366);

    int tabs = 0, empty = 0, blankOnly = 0, endingWithBlank = 0, longestRun = 0, run = 0;
    int partEmpty = 0, partEndingWithBlank = 0;
    size_t longest = 0, characters = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (i < part) {
            partEmpty += line.empty();
            partEndingWithBlank += !line.empty() && !IsBlankOnly(line) && line.back() == ' ';
        }
        tabs += line.find('\t') != std::string::npos;
        empty += line.empty();
        blankOnly += IsBlankOnly(line);
        endingWithBlank += !line.empty() && !IsBlankOnly(line) && line.back() == ' ';
        run = line.empty() ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
        longest = std::max(longest, Characters(line));
        characters += Characters(line);
    }
    EXPECT_EQ(tabs, 10);
    EXPECT_EQ(std::count_if(lines.begin(), lines.begin() + part, [](const std::string& line) { return line.find('\t') != std::string::npos; }), 10);
    // The lines up to the announcing sentence keep their 61 empty lines and the 11 that hold only
    // blanks; 224 of their 301 other lines end with a blank.
    EXPECT_EQ(partEmpty, 61);
    EXPECT_EQ(partEndingWithBlank, 224);
    int partBlankOnly = static_cast<int>(std::count_if(lines.begin(), lines.begin() + part, IsBlankOnly));
    EXPECT_EQ(partBlankOnly, 11);
    // After them, the empty lines between the notes, the listings, their paragraphs, the section
    // on the loop statements and the literature, and the empty lines inside the listings; the
    // broken lines of their prose end with a blank.
    EXPECT_EQ(empty, 81);
    EXPECT_EQ(blankOnly, 11);
    EXPECT_EQ(endingWithBlank, 383);
    EXPECT_LE(longestRun, 7);
    EXPECT_EQ(longest, 129u);
    // The text up to the announcing sentence keeps its length, but for the mends of teachers'
    // readings, which add some 600 characters to its 20463 within the same lines: the reason why
    // the first iteration form diverges, the limit of the error estimate and its later
    // approximations, the signs at the ends of [A; B], the roots of even multiplicity, the
    // calculator in radians, the inverse function's segment, and the announcing sentence that
    // says what the program reads. The notes and the listing come after it.
    size_t announced = 0;
    for (size_t i = 0; i < part; ++i)
        announced += Characters(lines[i]);
    EXPECT_NEAR(static_cast<double>(announced), 20463.0 + 600.0, 150.0);
    EXPECT_GT(characters, announced);
    // Line 373 ends the announcement with its colon; the notes on the notation and on typing
    // numbers follow it, and the listing follows the notes.
    EXPECT_EQ(lines[part - 1].back(), ':');
    std::string closing;
    for (size_t i = part - 6; i < part; ++i)
        closing += lines[i];
    for (const char* word : { "программа на языке ", "Паскаль", "(1.17)", "10-6" })
        EXPECT_NE(closing.find(word), std::string::npos) << word;
    EXPECT_EQ(lines[part], "");
    EXPECT_TRUE(lines[part + 1].starts_with("    О записи формул.")) << lines[part + 1];
    EXPECT_EQ(lines[393], "        program Iteration;");
    EXPECT_EQ(lines.back().back(), '.');

    // The labels of the text, and the figures it quotes, each once at least.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find_first_not_of(' ') != std::string::npos
                                                    && line.substr(line.find_first_not_of(' ')) == "Пример 1."; }),
        1);
    // The examples are numbered in order: the one that was "Пример 3" is the second.
    EXPECT_EQ(count("Пример 2"), 1u);
    EXPECT_EQ(count("Пример 3"), 0u);
    // The figures are the recomputed ones (TheoryFiguresTest.cpp checks each of them): F(1), F(1,5)
    // with as many digits as F(1) and its minus sign next to the digits,
    // the values of the second form at the ends, |f'(1,3)| with its bound q = 0,4, F(1,3), F'(1,5)
    // and the bound of the third form's derivative.
    for (const char* quoted : { "Теорема 1.1", "Доказательство.", "Пример 2", "F(1) = 0,9092974", "F(1,5) = -0,2643451",
             "[1,3; 1,5]", "f(1,3) = 1,674478", "1,4380606", "1,3620525", "0,3985780", "q = 0,4", "0,253137",
             "0,264345", "2,6466517", "0,0812869", "q = 0,1", "Паскаль" })
        EXPECT_GE(count(quoted), 1u) << quoted;
}

TEST(CourseTexts, ThePracticeTextIsStoredExactly)
{
    std::string text = ReadSource("resources/practice.txt");
    std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], " Задание ");
    EXPECT_TRUE(text.ends_with("\n\n\n"));
    const char* equations[] = {
        "         1)\t(0,2 x)3 = cos x",
        "         2)\tx-10sinx = 0",
        "         3)\t8cosx- x = 6",
        "        4)\tsinx- 0,2x = 0",
        "         5)\t2x2 – 5 x = 2",
        "        6)\t3sin 8x = 0,7 – 0,9",
        "        7)\t1,2 –lnx = 4cos 2x",
        "        8)\tln (x+6) = 2sin (x-1,4) ",
    };
    // The equations stand on every other line from line 11 on, each followed by an empty line.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[10 + 2 * i], equations[i]) << "equation " << i + 1;
        EXPECT_EQ(lines[11 + 2 * i], "") << "after equation " << i + 1;
    }
    EXPECT_EQ(lines[26], "");
    EXPECT_TRUE(lines[8].starts_with("4)   Решить уравнение:"));
    EXPECT_EQ(lines[9], "");
    int empty = 0;
    size_t characters = 0;
    for (const std::string& line : lines) {
        empty += line.empty();
        characters += Characters(line);
    }
    EXPECT_EQ(empty, 11);
    EXPECT_EQ(characters, 736u);
    for (const char* task : { "1)   ", "2)   ", "3)   " })
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(task); }), 1)
            << task;
}

// The course texts in the real course window, built afresh for each test.
class CourseTextsShown : public ProgramWindows {};

TEST_F(CourseTextsShown, TheTextControlsShowTheTextsAsStoredWithTheirSettings)
{
    EXPECT_EQ(Form2->Memo1->Lines(), SplitLines(ReadSource("resources/theory.txt")));
    EXPECT_EQ(Form2->Memo2->Lines(), SplitLines(ReadSource("resources/practice.txt")));

    const struct {
        TMemo* memo;
        TTabSheet* page;
        Qt::ScrollBarPolicy vertical;
        const char* family;
        int pixels;
    } cases[] = {
        { Form2->Memo1, Form2->TabSheet1, Qt::ScrollBarAlwaysOn, "Liberation Serif", 15 },
        { Form2->Memo2, Form2->TabSheet2, Qt::ScrollBarAlwaysOff, "Liberation Sans", 11 },
    };
    for (const auto& c : cases) {
        QPlainTextEdit* edit = Edit(c.memo);
        EXPECT_TRUE(c.memo->ReadOnly()) << c.memo->Name();
        EXPECT_EQ(c.memo->Parent(), c.page);
        EXPECT_EQ(c.memo->Align(), TAlign::alClient);
        EXPECT_EQ(edit->verticalScrollBarPolicy(), c.vertical) << c.memo->Name();
        EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << c.memo->Name();
        EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(edit->wordWrapMode(), QTextOption::WordWrap);
        QFontInfo font(edit->font());
        EXPECT_EQ(font.family().toStdString(), c.family) << c.memo->Name();
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.memo->Name();
    }
    // Tab stops stand every eight average characters of each text's own font, once shown.
    Form2->PageControl1->SetPageIndex(1);
    WhenShown([] {
        for (TMemo* memo : { Form2->Memo1, Form2->Memo2 }) {
            QPlainTextEdit* edit = Edit(memo);
            EXPECT_EQ(edit->tabStopDistance(), 8 * QFontMetrics(edit->font()).averageCharWidth()) << memo->Name();
        }
    });
    Form2->ShowModal();
    EXPECT_FALSE(Form2->Memo1->ParentFont());
    EXPECT_EQ(Form2->Memo1->Font().Charset, "RUSSIAN_CHARSET");
    EXPECT_TRUE(Form2->Memo2->ParentFont());
}

// The course window is built at start-up, but its texts are laid out only when it is first
// shown: until then the editors hold nothing, and the texts are still there to read. Once the
// window is shown, both editors (the one on the hidden page too) hold every line, drawn in
// their own font; lines set after that go straight into the editor.
TEST_F(CourseTextsShown, TheTextsAreLaidOutWhenTheirWindowIsFirstShown)
{
    const std::vector<std::string> theory = SplitLines(ReadSource("resources/theory.txt"));
    const std::vector<std::string> practice = SplitLines(ReadSource("resources/practice.txt"));
    EXPECT_TRUE(Edit(Form2->Memo1)->document()->isEmpty());
    EXPECT_TRUE(Edit(Form2->Memo2)->document()->isEmpty());
    EXPECT_EQ(Form2->Memo1->Lines(), theory);
    EXPECT_EQ(Form2->Memo2->Lines(), practice);

    Form2->PageControl1->SetPageIndex(1);
    WhenShown([&] {
        const struct {
            TMemo* memo;
            const std::vector<std::string>* lines;
            const char* family;
            int pixels;
        } cases[] = {
            { Form2->Memo1, &theory, "Liberation Serif", 15 },
            { Form2->Memo2, &practice, "Liberation Sans", 11 },
        };
        for (const auto& c : cases) {
            QPlainTextEdit* edit = Edit(c.memo);
            ASSERT_EQ(edit->document()->blockCount(), static_cast<int>(c.lines->size())) << c.memo->Name();
            EXPECT_EQ(edit->document()->firstBlock().text().toStdString(), c.lines->front()) << c.memo->Name();
            EXPECT_EQ(edit->document()->lastBlock().text().toStdString(), c.lines->back()) << c.memo->Name();
            EXPECT_EQ(c.memo->Lines(), *c.lines) << c.memo->Name();
            QFontInfo drawn(edit->document()->defaultFont());
            EXPECT_EQ(drawn.family().toStdString(), c.family) << c.memo->Name();
            EXPECT_EQ(drawn.pixelSize(), c.pixels) << c.memo->Name();
        }
        Form2->Memo2->SetLines({ "one", "", "three" });
        EXPECT_EQ(Edit(Form2->Memo2)->document()->blockCount(), 3);
        EXPECT_EQ(Edit(Form2->Memo2)->toPlainText().toStdString(), "one\n\nthree");
        EXPECT_EQ(Form2->Memo2->Lines(), (std::vector<std::string> { "one", "", "three" }));
        Form2->Close();
    });
    Form2->ShowModal();
}

// What follows the first 373 lines, the notes, the programs and the section on the loop statements,
// is broken into lines that fit the theory page, so that no line of it wraps and leaves a word
// or two on a display line of its own.
TEST_F(CourseTextsShown, TheLinesAfterTheFirst373FitThePageWithoutWrapping)
{
    const std::vector<std::string> theory = SplitLines(ReadSource("resources/theory.txt"));
    ASSERT_GT(theory.size(), 373u);
    Form2->PageControl1->SetPageIndex(0);
    WhenShown([&] {
        QPlainTextEdit* edit = Edit(Form2->Memo1);
        QFontMetricsF metrics(edit->font());
        const qreal width = edit->viewport()->width() - 2 * edit->document()->documentMargin();
        ASSERT_GT(width, 400);
        int checked = 0;
        for (size_t i = 373; i < theory.size(); ++i) {
            QString line = QString::fromStdString(theory[i]);
            while (line.endsWith(' '))
                line.chop(1);    // a blank at the end of a line does not make it wrap
            EXPECT_LE(metrics.horizontalAdvance(line), width) << "line " << i + 1 << ": " << theory[i];
            ++checked;
        }
        EXPECT_GT(checked, 300);
    });
    Form2->ShowModal();
}

TEST_F(CourseTextsShown, TheTextsFillTheirPagesAndLongLinesWrapAtWordBoundaries)
{
    Form2->PageControl1->SetPageIndex(0);
    WhenShown([] {
        EXPECT_EQ(QtWidget(Form2->Memo1)->geometry(), QtWidget(Form2->TabSheet1)->rect());
        QPlainTextEdit* edit = Edit(Form2->Memo1);
        // The longest line of the theory is wider than the page: it takes several display lines,
        // each ending at a blank.
        QTextBlock longest;
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().size() > longest.text().size())
                longest = block;
        }
        ASSERT_TRUE(longest.isValid());
        // The text is laid out as it comes into view.
        QTextCursor cursor(longest);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
        QCoreApplication::processEvents();
        QTextLayout* layout = longest.layout();
        ASSERT_GT(layout->lineCount(), 1);
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            QChar last = longest.text().at(line.textStart() + line.textLength() - 1);
            EXPECT_TRUE(last.isSpace()) << "display line " << i << " ends inside a word";
        }
        EXPECT_FALSE(edit->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(edit->verticalScrollBar()->isVisible());
    });
    Form2->ShowModal();
    Form2->PageControl1->SetPageIndex(1);
    WhenShown([] {
        EXPECT_EQ(QtWidget(Form2->Memo2)->geometry(), QtWidget(Form2->TabSheet2)->rect());
        EXPECT_FALSE(Edit(Form2->Memo2)->verticalScrollBar()->isVisible());
        EXPECT_FALSE(Edit(Form2->Memo2)->horizontalScrollBar()->isVisible());
    });
    Form2->ShowModal();
}

TEST_F(CourseTextsShown, TheTextsCannotBeChangedButCanBeSelectedAndCopied)
{
    for (int page : { 0, 1 }) {
        TMemo* memo = page == 0 ? Form2->Memo1 : Form2->Memo2;
        std::vector<std::string> before = memo->Lines();
        std::string copied;
        Form2->PageControl1->SetPageIndex(page);
        WhenShown([&] {
            memo->SetFocus();
            QWidget* edit = QtWidget(memo);
            QTest::keyClicks(edit, "typed");
            QGuiApplication::clipboard()->setText("pasted");
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
            memo->SetFocus();
            // Selecting and copying work.
            QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text().toStdString();
        });
        Form2->ShowModal();
        EXPECT_EQ(memo->Lines(), before) << memo->Name();
        EXPECT_EQ(copied, before.front()) << memo->Name();
    }
}

TEST_F(CourseTextsShown, TabLeavesTheTextForTheNextControl)
{
    Form2->PageControl1->SetPageIndex(0);
    QWidget* next = nullptr;
    WhenShown([&] {
        Form2->Memo1->SetFocus();
        QTest::keyClick(QtWidget(Form2->Memo1), Qt::Key_Tab);
        next = QtWidget(Form2)->focusWidget();
    });
    Form2->ShowModal();
    EXPECT_EQ(next, QtWidget(Form2->Button1));
    EXPECT_EQ(Form2->Memo1->Lines(), SplitLines(ReadSource("resources/theory.txt")));
}

TEST_F(CourseTextsShown, EachTextKeepsItsCaretSelectionAndScrollPositionFromOneVisitToTheNext)
{
    Form2->PageControl1->SetPageIndex(0);
    int scrolled = 0, caret = 0, anchor = 0;
    WhenShown([&] {
        QPlainTextEdit* edit = Edit(Form2->Memo1);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(1000);
        cursor.setPosition(1040, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum() / 2);
        scrolled = edit->verticalScrollBar()->value();
        caret = edit->textCursor().position();
        anchor = edit->textCursor().anchor();
    });
    Form2->ShowModal();
    ASSERT_GT(scrolled, 0);
    // The user comes back through another button, to the practice page first.
    Form2->PageControl1->SetPageIndex(1);
    int scrolledAgain = -1, caretAgain = -1, anchorAgain = -1;
    WhenShown([&] {
        Form2->PageControl1->SetPageIndex(0);
        QPlainTextEdit* edit = Edit(Form2->Memo1);
        scrolledAgain = edit->verticalScrollBar()->value();
        caretAgain = edit->textCursor().position();
        anchorAgain = edit->textCursor().anchor();
    });
    Form2->ShowModal();
    EXPECT_EQ(scrolledAgain, scrolled);
    EXPECT_EQ(caretAgain, caret);
    EXPECT_EQ(anchorAgain, anchor);
}
