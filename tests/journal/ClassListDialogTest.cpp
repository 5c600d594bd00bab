// SPDX-License-Identifier: GPL-3.0-or-later
// The name dialog with the teacher's class list, in the program's real windows on the offscreen
// platform: without a usable list it is the dialog of typed fields it always was; with one, the
// class is chosen first and the name among that class's names, the typed letters narrowing each
// list, and only a class and a name of the list are taken, as the list spells them.
#include "platform/qt/QtAccess.h"
#include "quiz/JournalRecord.h"
#include "quiz/Test.h"
#include "src/Unit3.h"
#include "tests/journal/NameAnswerer.h"
#include "tests/support/WindowTestSupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using tests::NameAnswerer;

namespace {

using Items = std::vector<std::string>;

const std::string kList = "9А; Иванов Иван\n9А; Петрова Анна\n9Б; Сидоров Пётр\n9Б; Сёмина Ольга\n";

// Asks the name with the steps run in the dialog.
bool InDialog(std::string& name, std::string& className, const std::function<void()>& steps, bool& answered)
{
    NameAnswerer dialog(steps);
    const bool taken = Form3->AskName(name, className);
    answered = dialog.Answered();
    return taken;
}

// Types a text into the focused field as the keyboard does, character by character.
void Type(const char* utf8)
{
    for (const QChar character : QString::fromUtf8(utf8)) {
        QWidget* focus = QtWidget(Form3)->focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// Whether the control's widget has the keyboard focus within the dialog, as the keys are pressed
// there (a drop-down list's field counts as the list). The offscreen platform does not make a
// window shown again the active one, so the dialog's own focus is asked.
bool HasFocus(TControl* control)
{
    QWidget* focus = QtWidget(Form3)->focusWidget();
    return focus && (focus == QtWidget(control) || QtWidget(control)->isAncestorOf(focus));
}

class ClassListDialog : public ProgramWindows {
protected:
    void SetUp() override
    {
        // The class journal is on, its records that fail kept in a data folder of the test's own.
        ::mkdir(quiz::kJournalFolder, 0755);
        ::setenv("XDG_DATA_HOME", (folder.Path() + "/data").c_str(), 1);
        ProgramWindows::SetUp();
        Application->CreateForm(Form3);
    }
};

}

// Without the file, with an empty one, with one whose every line is at fault, and with a folder of
// its name, the dialog has its typed fields in their keyboard order, and takes a typed name.
TEST_F(ClassListDialog, WithoutAUsableListTheDialogIsTheOneOfTypedFields)
{
    const struct {
        const char* what;
        const char* bytes;  // null: no file; "/": a folder
    } cases[] = {
        { "no list", nullptr },
        { "an empty list", "" },
        { "a list of faults only", "\n9А Иванов Иван\n; Петров\n" },
        { "a folder of the list's name", "/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes && std::string(c.bytes) == "/")
            ASSERT_EQ(::mkdir(quiz::kClassListFileName, 0755), 0);
        else if (c.bytes)
            folder.Write(quiz::kClassListFileName, c.bytes);
        std::string name = "Прежний Ученик", className = "7А";
        std::vector<TControl*> order;
        bool answered = false;
        const bool taken = InDialog(name, className, [&] {
            for (int i = 0; i < 5; ++i) {
                for (TControl* control : std::vector<TControl*> { Form3->Edit1, Form3->Edit2, Form3->Button1, Form3->Button2 })
                    if (HasFocus(control))
                        order.push_back(control);
                PressKey(QtWidget(Form3), Qt::Key_Tab);
            }
            Form3->Edit1->SetText("Новиков Олег");
            PressKey(QtWidget(Form3), Qt::Key_Return);
        }, answered);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(taken);
        EXPECT_FALSE(Form3->UsesClassList());
        EXPECT_EQ(name, "Новиков Олег");
        EXPECT_EQ(className, "7А");
        EXPECT_EQ(order, (std::vector<TControl*> { Form3->Edit1, Form3->Edit2, Form3->Button1, Form3->Button2, Form3->Edit1 }));
        for (TControl* typed : std::vector<TControl*> { Form3->Label1, Form3->Edit1, Form3->Label2, Form3->Edit2 })
            EXPECT_TRUE(typed->Visible()) << typed->Name();
        for (TControl* listed : std::vector<TControl*> { Form3->Label4, Form3->ComboBox1, Form3->Label5, Form3->ComboBox2 })
            EXPECT_FALSE(listed->Visible()) << listed->Name();
        ::remove(quiz::kClassListFileName);
    }
}

// The class first, then the name: each list narrowed by the letters typed, the name list that of
// the class chosen, and the journal gets the list's own spelling.
TEST_F(ClassListDialog, TheClassIsChosenFirstThenANameOfThatClassNarrowedByTheLettersTyped)
{
    folder.Write(quiz::kClassListFileName, kList);
    std::string name, className;
    Items classes, narrowedClasses, names, narrowedNames;
    std::vector<TControl*> order;
    std::string classLabel, nameLabel;
    bool answered = false;
    const bool taken = InDialog(name, className, [&] {
        ASSERT_TRUE(WaitFor([] { return HasFocus(Form3->ComboBox1); })) << "the class comes first";
        for (int i = 0; i < 5; ++i) {
            for (TControl* control : std::vector<TControl*> { Form3->ComboBox1, Form3->ComboBox2, Form3->Button1, Form3->Button2 })
                if (HasFocus(control))
                    order.push_back(control);
            PressKey(QtWidget(Form3), Qt::Key_Tab);
        }
        // Each list is named for screen readers by its label.
        for (auto [combo, label] : { std::pair { Form3->ComboBox1, &classLabel }, std::pair { Form3->ComboBox2, &nameLabel } }) {
            const auto labels = QAccessible::queryAccessibleInterface(QtWidget(combo))->relations(QAccessible::Label);
            if (labels.size() == 1)
                *label = labels.front().first->text(QAccessible::Name).toStdString();
        }
        classes = Form3->ComboBox1->ShownItems();
        Form3->ComboBox1->SetFocus();
        Type("9б");
        narrowedClasses = Form3->ComboBox1->ShownItems();
        names = Form3->ComboBox2->ShownItems();
        Form3->ComboBox2->SetFocus();
        Type("сё");
        narrowedNames = Form3->ComboBox2->ShownItems();
        Type("мина ольга");
        PressKey(QtWidget(Form3), Qt::Key_Return);
    }, answered);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(Form3->UsesClassList());
    EXPECT_EQ(order, (std::vector<TControl*> { Form3->ComboBox1, Form3->ComboBox2, Form3->Button1, Form3->Button2, Form3->ComboBox1 }));
    EXPECT_EQ(classLabel, "Класс");
    EXPECT_EQ(nameLabel, "Фамилия и имя");
    EXPECT_EQ(classes, (Items { "9А", "9Б" }));
    EXPECT_EQ(narrowedClasses, (Items { "9Б" }));
    EXPECT_EQ(names, (Items { "Сидоров Пётр", "Сёмина Ольга" })) << "the names of the class typed";
    EXPECT_EQ(narrowedNames, (Items { "Сёмина Ольга" }));
    EXPECT_TRUE(taken);
    EXPECT_EQ(className, "9Б");
    EXPECT_EQ(name, "Сёмина Ольга") << "the list's own spelling, its capitals and its ё";
    for (TControl* typed : std::vector<TControl*> { Form3->Label1, Form3->Edit1, Form3->Label2, Form3->Edit2 })
        EXPECT_FALSE(typed->Visible()) << typed->Name();
}

// «Начать тест» takes a class and a name of the list whatever their case, ё and spaces, and says
// in the dialog what is wrong with anything else, the focus on the field at fault.
TEST_F(ClassListDialog, OnlyAClassAndANameOfTheListAreTakenAndAnythingElseIsSaid)
{
    // A class of the longest name the journal takes, which the longest message quotes.
    folder.Write(quiz::kClassListFileName, kList + "Кружок программистов; Орлов Олег\n");
    const struct {
        const char* className;
        const char* name;
        const char* problem;  // null: taken
        const char* takenClass;
        const char* takenName;
    } cases[] = {
        { "", "Иванов Иван", "Выберите класс из списка.", nullptr, nullptr },
        { "9В", "Иванов Иван", "Такого класса нет в списке: выберите класс из списка.", nullptr, nullptr },
        { "9а", "  ", "Выберите фамилию и имя из списка класса 9А.", nullptr, nullptr },
        { "9А", "Сидоров Пётр", "Этого ученика нет в списке класса 9А: выберите фамилию и имя из списка.", nullptr, nullptr },
        { "9А", "Иванов", "Этого ученика нет в списке класса 9А: выберите фамилию и имя из списка.", nullptr, nullptr },
        { "кружок программистов", "Петров Пётр",
            "Этого ученика нет в списке класса Кружок программистов: выберите фамилию и имя из списка.", nullptr, nullptr },
        { " 9 a ", "  иванов   ИВАН ", nullptr, "9А", "Иванов Иван" },
        { "9Б", "семина ольга", nullptr, "9Б", "Сёмина Ольга" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " / " + c.name);
        std::string name, className;
        std::string problem;
        bool classFocused = false, nameFocused = false, stayed = false, fits = false;
        bool answered = false;
        const bool taken = InDialog(name, className, [&] {
            Form3->ComboBox1->SetText(c.className);
            Form3->ComboBox2->SetText(c.name);
            PressKey(QtWidget(Form3), Qt::Key_Return);
            problem = Form3->Label3->Caption();
            fits = Form3->Label3->CaptionFits();
            stayed = Form3->ModalResult() == mrNone;
            const bool classAtFault = c.problem && std::string(c.problem).find("класс из") != std::string::npos;
            if (stayed)
                WaitFor([&] { return HasFocus(classAtFault ? Form3->ComboBox1 : Form3->ComboBox2); });
            classFocused = HasFocus(Form3->ComboBox1);
            nameFocused = HasFocus(Form3->ComboBox2);
            if (stayed)
                PressKey(QtWidget(Form3), Qt::Key_Escape);
        }, answered);
        ASSERT_TRUE(answered);
        if (c.problem) {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(stayed) << "the dialog stays open";
            EXPECT_EQ(problem, c.problem);
            EXPECT_TRUE(fits) << "the message is shown whole";
            const bool classAtFault = std::string(c.problem).find("класс из") != std::string::npos;
            EXPECT_EQ(classFocused, classAtFault);
            EXPECT_EQ(nameFocused, !classAtFault);
        } else {
            EXPECT_TRUE(taken);
            EXPECT_EQ(problem, "");
            EXPECT_EQ(className, c.takenClass);
            EXPECT_EQ(name, c.takenName);
        }
    }
}

// The next test of the same student asks again with the class and the name given last: the
// lists come filled in as the list spells them and the name is to be confirmed.
TEST_F(ClassListDialog, TheDialogComesFilledInWithTheListsSpellingAndTheNameToConfirm)
{
    folder.Write(quiz::kClassListFileName, "\xEF\xBB\xBF" "9А; Иванов Иван\r\n9А; Петрова Анна\r\n");
    std::string name = "петрова анна", className = "9а";
    std::string shownClass, shownName, selected;
    Items names;
    bool nameFocused = false, answered = false;
    const bool taken = InDialog(name, className, [&] {
        WaitFor([] { return HasFocus(Form3->ComboBox2); });
        nameFocused = HasFocus(Form3->ComboBox2);
        shownClass = Form3->ComboBox1->Text();
        shownName = Form3->ComboBox2->Text();
        selected = static_cast<QComboBox*>(QtWidget(Form3->ComboBox2))->lineEdit()->selectedText().toStdString();
        names = Form3->ComboBox2->ShownItems();
        PressKey(QtWidget(Form3), Qt::Key_Return);
    }, answered);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(shownClass, "9А");
    EXPECT_EQ(shownName, "Петрова Анна");
    EXPECT_EQ(selected, "Петрова Анна") << "the name is selected, so that typing replaces it";
    EXPECT_EQ(names, (Items { "Иванов Иван", "Петрова Анна" }));
    EXPECT_TRUE(taken);
    EXPECT_EQ(name, "Петрова Анна");
    EXPECT_EQ(className, "9А");
}

// A whole test asked from the list: the journal's record holds the class and the name as the list
// spells them, not as they were typed.
TEST_F(ClassListDialog, TheRecordOfATestHoldsTheListsSpelling)
{
    folder.Write(quiz::kClassListFileName, kList);
    NameAnswerer answer([] {
        Form3->ComboBox1->SetText("9 б");
        Form3->ComboBox1Change();
        Form3->ComboBox2->SetText("семина  ольга");
        PressKey(QtWidget(Form3), Qt::Key_Return);
    });
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            ClickOn(QtWidget(Form2->OptionButtons()[Form2->Session.RightAnswer > 0 ? Form2->Session.RightAnswer - 1 : 0]));
            ClickOn(QtWidget(Form2->Button2));
        }
        ASSERT_TRUE(WaitFor([] { return !Form2->Journal->Writing(); }));
    });
    Form1->Button3Click();
    std::vector<std::string> records;
    for (const auto& entry : std::filesystem::directory_iterator(quiz::kJournalFolder))
        records.push_back(entry.path().string());
    ASSERT_EQ(records.size(), 1u);
    std::ifstream in(records[0], std::ios::binary);
    const quiz::RecordReading reading = quiz::ReadRecord(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(reading.problem, quiz::RecordProblem::None) << reading.reason;
    EXPECT_EQ(reading.record.className, "9Б");
    EXPECT_EQ(reading.record.name, "Сёмина Ольга");
    EXPECT_TRUE(reading.record.finished);
    EXPECT_TRUE(errors.empty());
}
