// SPDX-License-Identifier: GPL-3.0-or-later
// The theory ends with a program listing and the lines on what it prints: the student reaches
// that end of the text with Ctrl+End and by scrolling, and sees its last line.

#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace platform;

namespace {

std::vector<std::string> ShippedTheory()
{
    std::ifstream in(std::string(SOURCE_DIR) + "/resources/theory.txt", std::ios::binary);
    return SplitLines(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Whether the end of the text, its last character, is inside the visible part of the control.
bool EndIsInView(QPlainTextEdit* edit)
{
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    return edit->viewport()->rect().contains(edit->cursorRect(end));
}

}

// The program's two windows, built afresh for each test.
class TheoryEnd : public ProgramWindows {};

TEST_F(TheoryEnd, TheEndOfTheTheoryIsReachedByCtrlEndAndByScrolling)
{
    std::vector<std::string> theory = ShippedTheory();
    ASSERT_GT(theory.size(), 373u);
    // The first line of the iteration program's listing, which follows the announcing sentence.
    const auto program = std::find(theory.begin(), theory.end(), "        program Iteration;");
    ASSERT_NE(program, theory.end());
    const int programLine = static_cast<int>(program - theory.begin());
    Form2->PageControl1->SetPageIndex(0);
    bool atTopFirst = false, endHiddenFirst = false, caretAtEnd = false, endShownByKey = false,
         scrolledToBottom = false, endShownByScrolling = false;
    std::string lastBlock, blockOfProgram;
    WhenShown([&] {
        auto* edit = static_cast<QPlainTextEdit*>(QtWidget(Form2->Memo1));
        QScrollBar* bar = edit->verticalScrollBar();
        atTopFirst = bar->value() == 0;
        endHiddenFirst = !EndIsInView(edit);
        lastBlock = edit->document()->lastBlock().text().toStdString();
        blockOfProgram = edit->document()->findBlockByNumber(programLine).text().toStdString();

        Form2->Memo1->SetFocus();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        caretAtEnd = edit->textCursor().atEnd();
        endShownByKey = EndIsInView(edit) && bar->value() == bar->maximum();

        // Back to the top, then down with the scroll bar as far as it goes.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        scrolledToBottom = bar->value() == bar->maximum() && bar->maximum() > 0;
        endShownByScrolling = EndIsInView(edit);
    });
    Form2->ShowModal();
    EXPECT_TRUE(atTopFirst);
    EXPECT_TRUE(endHiddenFirst) << "the whole theory fits the page, so nothing here is tested";
    EXPECT_EQ(lastBlock, theory.back());
    EXPECT_EQ(blockOfProgram, *program);
    EXPECT_TRUE(caretAtEnd);
    EXPECT_TRUE(endShownByKey);
    EXPECT_TRUE(scrolledToBottom);
    EXPECT_TRUE(endShownByScrolling);
}
