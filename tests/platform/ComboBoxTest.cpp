// SPDX-License-Identifier: GPL-3.0-or-later
// The editable drop-down list on the Qt back end, on the offscreen platform: built from a
// definition, named by its label, narrowed by the letters typed through Qt's own key events,
// an item chosen with the mouse from the list under the field, and Enter and Escape left to the
// form's buttons.
#include "platform/ComboBox.h"
#include "platform/Definition.h"
#include "platform/Form.h"
#include "platform/qt/QtAccess.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Items = std::vector<std::string>;

class TComboTestForm : public TForm {
public:
    explicit TComboTestForm(bool defined = true)
        : TForm("TComboTestForm")
    {
        if (!defined)
            return;
        ApplyDefinition("object X: TComboTestForm\n"
                        "  ClientWidth = 300\n  ClientHeight = 200\n"
                        "  object L: TLabel\n    Left = 8\n    Top = 8\n    Caption = 'Класс'\n    FocusControl = C\n  end\n"
                        "  object C: TComboBox\n    Left = 8\n    Top = 28\n    Width = 200\n    Height = 21\n"
                        "    Text = 'абв'\n    MaxLength = 14\n    TabOrder = 0\n    OnChange = CChange\n  end\n"
                        "  object Ok: TButton\n    Left = 8\n    Top = 160\n    Default = True\n    TabOrder = 1\n    OnClick = OkClick\n  end\n"
                        "  object No: TButton\n    Left = 100\n    Top = 160\n    Cancel = True\n    TabOrder = 2\n    OnClick = NoClick\n  end\n"
                        "end\n",
            "Combo.form",
            { { "CChange", [this] { changes.push_back(Combo->Text()); } }, { "OkClick", [this] { ++okClicks; } },
                { "NoClick", [this] { ++cancelClicks; } } });
        Bind("C", Combo);
    }
    TComboBox* Combo = nullptr;
    std::vector<std::string> changes;
    int okClicks = 0;
    int cancelClicks = 0;
};

QComboBox* QtCombo(TComboBox* combo)
{
    return static_cast<QComboBox*>(QtWidget(combo));
}

// Types the text into the widget as the keyboard does, one character after the other, each with
// its key's text (Qt's test keys know only the Latin letters by name).
void Type(QWidget* widget, const char* utf8)
{
    for (const QChar character : QString::fromUtf8(utf8)) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

const Items kNames = { "Иванов Иван", "Иванова Мария", "Петров Иван", "Сёмин Олег", "Orlov Oleg" };

}

TEST(ComboBoxMatch, EveryTypedWordBeginsAWordOfTheItemInTheirOrder)
{
    const struct {
        const char* typed;
        Items offered;
    } cases[] = {
        { "", kNames },
        { "   ", kNames },
        { "ив", { "Иванов Иван", "Иванова Мария", "Петров Иван" } },
        { "ИВАНОВА", { "Иванова Мария" } },
        { "иванов и", { "Иванов Иван" } },
        { "  иванов   и ", { "Иванов Иван" } },
        { "иван иванов", {} },  // the words in another order
        { "семин", { "Сёмин Олег" } },
        { "СЁМ о", { "Сёмин Олег" } },
        { "ол", { "Сёмин Олег" } },
        { "o", { "Orlov Oleg" } },  // Latin letters are letters of their own
        { "ван", {} },               // inside a word is not the beginning of one
        { "\xFF", {} },              // bytes that are not UTF-8 offer nothing
    };
    TComboTestForm form;
    form.Combo->SetItems(kNames);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(form.Combo->MatchingItems(c.typed), c.offered);
        for (const std::string& item : kNames) {
            const bool offered = std::find(c.offered.begin(), c.offered.end(), item) != c.offered.end();
            EXPECT_EQ(TComboBox::ItemMatches(item, c.typed), offered) << item;
        }
    }
}

TEST(ComboBox, ComesFromADefinitionNamedByItsLabelAndKeepsItsLimit)
{
    TComboTestForm form;
    EXPECT_EQ(form.Combo->Text(), "абв");
    EXPECT_EQ(form.Combo->MaxLength(), 14u);
    QComboBox* combo = QtCombo(form.Combo);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(static_cast<QLabel*>(QtWidget(form.FindComponent("L")))->buddy(), combo);
    // The screen reader takes the list's name from the label that names it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    const auto labels = accessible->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), "Класс");
    form.Combo->SetText("");
    QTest::keyClicks(combo->lineEdit(), "abcdefghijklmnop");
    EXPECT_EQ(form.Combo->Text(), "abcdefghijklmn");

    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "object X: TComboTestForm\n  object C: TComboBox\n    MaxLength = -1\n  end\nend\n", "Test.form(3): MaxLength out of range" },
        { "object X: TComboTestForm\n  object C: TComboBox\n    Items = 'a'\n  end\nend\n", "Test.form(3): TComboBox has no property Items" },
        { "object X: TComboTestForm\n  object C: TComboBox\n    OnClick = CChange\n  end\nend\n", "Test.form(3): TComboBox has no event OnClick" },
    };
    for (const auto& c : cases) {
        std::string error = "no error";
        try {
            TComboTestForm other(false);
            other.ApplyDefinition(c.text, "Test.form", { { "CChange", [] {} } });
        } catch (const EDefinitionError& failure) {
            error = failure.Message();
        }
        EXPECT_EQ(error, c.error);
    }
}

// The user types and chooses through Qt's own events: each letter narrows the list under the
// field and raises OnChange once with the text typed so far; a click on an item of the list puts
// it into the field; the program's own changes raise nothing.
TEST(ComboBox, TypedLettersNarrowTheListAndAChosenItemFillsTheField)
{
    TComboTestForm form;
    form.Combo->SetItems(kNames);
    form.Combo->SetText("");
    EXPECT_EQ(form.Combo->ShownItems(), kNames);
    EXPECT_TRUE(form.changes.empty()) << "the program's own changes are not the user's";
    form.Show();
    form.Combo->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Combo->Focused(); }));
    QComboBox* combo = QtCombo(form.Combo);
    Type(combo->lineEdit(), "ив");
    EXPECT_EQ(form.changes, (Items { "и", "ив" }));
    EXPECT_EQ(form.Combo->ShownItems(), (Items { "Иванов Иван", "Иванова Мария", "Петров Иван" }));
    EXPECT_EQ(form.Combo->Text(), "ив") << "the narrowing keeps what was typed";
    EXPECT_TRUE(form.Combo->DroppedDown()) << "the narrowed list is shown under the field";
    Type(combo->lineEdit(), "анова");
    EXPECT_EQ(form.Combo->ShownItems(), (Items { "Иванова Мария" }));
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 7) << "the cursor stays at the end of the typing";
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(form.Combo->Text(), "иван");
    EXPECT_EQ(form.Combo->ShownItems(), (Items { "Иванов Иван", "Иванова Мария", "Петров Иван" }));
    Type(combo->lineEdit(), "ж");
    EXPECT_TRUE(form.Combo->ShownItems().empty());
    EXPECT_FALSE(form.Combo->DroppedDown()) << "no list is shown for a text that offers nothing";
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);

    // A click on the second item of the narrowed list under the field.
    QAbstractItemView* list = combo->completer()->popup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    form.changes.clear();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(form.Combo->Text(), "Иванова Мария");
    EXPECT_EQ(form.changes, (Items { "Иванова Мария" })) << "a chosen item raises OnChange once";
    EXPECT_FALSE(form.Combo->DroppedDown());

    // A new list shows whole, whatever the field holds, and raises nothing.
    form.changes.clear();
    form.Combo->SetItems({ "9А", "9Б" });
    EXPECT_EQ(form.Combo->ShownItems(), (Items { "9А", "9Б" }));
    EXPECT_EQ(form.Combo->Text(), "Иванова Мария");
    EXPECT_TRUE(form.changes.empty());

    // Enter and Escape in the field press the form's buttons, and Enter adds nothing to the list.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(form.okClicks, 1);
    EXPECT_EQ(form.cancelClicks, 1);
    EXPECT_EQ(form.Combo->ShownItems(), (Items { "9А", "9Б" }));
    form.Hide();
}
