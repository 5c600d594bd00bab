// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <memory>

using namespace platform;

namespace {

std::string AccessibleName(TControl* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(QtWidget(control));
    return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string("(none)");
}

}

// The program's two windows, built afresh for each test.
class Desktop : public ProgramWindows {};

TEST_F(Desktop, QtsOwnTextsReadInRussian)
{
    // The text controls' context menu.
    std::unique_ptr<QMenu> menu(static_cast<QPlainTextEdit*>(QtWidget(Form2->Memo1))->createStandardContextMenu());
    std::vector<std::string> entries;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries.push_back(action->text().remove('&').section('\t', 0, 0).toStdString());
    }
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Копировать"), entries.end()) << entries.front();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Выделить всё"), entries.end());

    // The error box's only button.
    Application->OnException = nullptr;
    std::string button;
    BoxAnswerer answerer([&](QMessageBox* box) {
        button = box->buttons().front()->text().remove('&').toStdString();
        box->buttons().front()->click();
    });
    Application->ShowException("Проверка");
    ASSERT_TRUE(answerer.Answered());
    // Russian keeps "OK" as it is; the button takes Qt's Russian text, whose other buttons show
    // that the translation is loaded.
    EXPECT_EQ(button, QCoreApplication::translate("QPlatformTheme", "OK").toStdString());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Отмена");
}

TEST_F(Desktop, EveryControlHasANameForScreenReaders)
{
    const std::pair<TControl*, const char*> named[] = {
        { Form1->Button1, "Теоретическая часть" },
        { Form1->Button2, "Практическая часть" },
        { Form1->Button3, "Тестирование" },
        { Form1->Button4, "Выход" },
        { Form2->Memo1, "Теоретическая часть" },
        { Form2->Memo2, "Практическая часть" },
        { Form2->RadioButton1, "RadioButton1" },
        { Form2->Button2, "Дальше" },
        { Form2->Button1, "Назад" },
    };
    for (const auto& [control, name] : named)
        EXPECT_EQ(AccessibleName(control), name) << control->Name();
    // Labels are read by their texts, also when the test changes them.
    Form2->Label2->SetCaption("Вы набрали 3 баллов.");
    EXPECT_EQ(AccessibleName(Form2->Label2), "Вы набрали 3 баллов.");
    Form2->RadioButton2->SetCaption("Ответ");
    EXPECT_EQ(AccessibleName(Form2->RadioButton2), "Ответ");
}

TEST_F(Desktop, EveryControlIsReachedWithTheKeyboardInASensibleOrder)
{
    // From the first button of the main menu, Tab visits the four buttons in their order.
    Form1->Show();
    Form1->Button1->SetFocus();
    // The caption of the button that has the focus before each Tab.
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        for (TButton* button : { Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4 }) {
            if (button->Focused())
                visited.push_back(button->Caption());
        }
        PressKey(QtWidget(Form1), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (std::vector<std::string> { "Теоретическая часть", "Практическая часть", "Тестирование", "Выход" }));
    EXPECT_TRUE(Form1->Button1->Focused());
    // On the testing page: the tabs, the checked option, «Дальше», «Назад», and round again.
    Form2->PageControl1->SetPageIndex(2);
    std::vector<QWidget*> order;
    WhenShown([&] {
        static_cast<QWidget*>(QtWidget(Form2->PageControl1))->setFocus();
        for (int i = 0; i < 5; ++i) {
            order.push_back(QtWidget(Form2)->focusWidget());
            PressKey(QtWidget(Form2), Qt::Key_Tab);
        }
    });
    Form2->ShowModal();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], QtWidget(Form2->RadioButton1));
    EXPECT_EQ(order[2], QtWidget(Form2->Button2));
    EXPECT_EQ(order[3], QtWidget(Form2->Button1));
    EXPECT_EQ(order[4], order[0]);
}
