// SPDX-License-Identifier: GPL-3.0-or-later
// The class journal in the real windows, on the offscreen platform: the name dialog as a form of
// its own, and the course window asking for the name and writing the records into a real folder.
#include "platform/Definition.h"
#include "platform/DropBox.h"
#include "platform/qt/QtAccess.h"
#include "platform/Sha256.h"
#include "src/Unit3.h"
#include "tests/journal/NameAnswerer.h"
#include "tests/support/WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace platform;
using tests::NameAnswerer;
using namespace quiz;

namespace {

// Drives the course program's real windows on the offscreen platform to check the class journal
// from end to end, with the journal folder named here. The name dialog Form3 is checked on its
// own. Whole tests are then run through Form1, which opens the course window Form2, and the record
// files that land in the journal folder are read back with ReadRecord. Each of these windows holds
// the calling code until it closes, so the work inside them is handed to callbacks: NameAnswerer
// for the name dialog, WhenShown for the course window and BoxAnswerer for message boxes. The
// journal is decided when the windows are built, so tests that need another folder state destroy
// the forms, change the folder and build them again. A local Samba rig and a bare form built from
// definition text cover the hung server and the edit control.
const std::string kFolder = "Результаты";

// Lists the entries of the folder sorted by name, leaving out . and .. so that tests can compare
// the result with an exact list. A folder that cannot be opened, such as one that was removed,
// gives an empty list.
std::vector<std::string> RecordFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the file as raw bytes into a string; a file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's windows with the name dialog, in a start folder that holds the journal's folder.
class CourseJournal : public ProgramWindows {
protected:
    // Makes the journal folder before the base fixture builds the windows, because the journal is
    // decided when they are built and Form2 must find the folder to turn the journal on. The
    // result of mkdir is not checked.
    void SetUp() override
    {
        ::mkdir(kFolder.c_str(), 0755);
        // The records that fail are kept in a data folder of the test's own.
        ::setenv("XDG_DATA_HOME", (folder.Path() + "/data").c_str(), 1);
        ProgramWindows::SetUp();
        // Only this fixture builds the name dialog; CourseJournalOff, whose journal is off, never
        // asks for a name.
        Application->CreateForm(Form3);
    }

    // Option numbers start at 1, as the answers in these tests do: Option(1) is the first button
    // of OptionButtons.
    TRadioButton* Option(int i) { return Form2->OptionButtons()[i - 1]; }

    // Answers the current question by selecting the option and clicking Button2, which moves
    // Session on to the next question. Session.RightAnswer must therefore be read before this
    // call.
    void Answer(int option)
    {
        ClickOn(QtWidget(Option(option)));
        ClickOn(QtWidget(Form2->Button2));
    }

    // Gives the name in the dialog as typed and presses Enter.
    static void TypeName(const std::string& name, const std::string& className)
    {
        // Sets both fields directly instead of typing them; Return then goes to the form, where
        // the default button Button1 takes it.
        Form3->Edit1->SetText(name);
        Form3->Edit2->SetText(className);
        PressKey(QtWidget(Form3), Qt::Key_Return);
    }

    // The right option of each question of the sample file, as the course window reads it.
    std::array<int, quiz::QuestionsPerTest> m_right {};

    // Waits for any write in progress to end, expects exactly one record file and returns its
    // text. With no file it returns an empty string after the failed expectation, so that
    // ReadRecord reports a problem instead of the test crashing.
    std::string OnlyRecord()
    {
        WaitFor([] { return !Form2->Journal->Writing(); });
        const std::vector<std::string> names = RecordFiles(kFolder);
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? std::string() : ReadWhole(kFolder + "/" + names[0]);
    }
};

}

TEST(CourseJournalNameDialog, ANameAndAClassAreTakenOnlyWithinTheirLimits)
{
    // A hundred copies of a two-byte letter make 200 bytes but 100 characters, so the accepted
    // case shows that the limits count characters and not bytes.
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "ж";
        return s;
    }();
    // Twenty characters: the digit, Б, a hyphen, ten letters, a hyphen, five letters and the full
    // stop. The 21-character case adds one more.
    const std::string twenty = "9Б-профильный-класс.";
    const struct {
        const char* what;
        std::string name;
        std::string className;
        const char* problem;
    } cases[] = {
        { "a name and a class", "Иванов Иван", "9А", "" },
        { "no class", "Иванов Иван", "", "" },
        { "two letters", "Ян", "", "" },
        { "two letters within spaces", "   Ян \xC2\xA0", "", "" },
        { "one letter", "Я", "", "Введите фамилию и имя: не меньше 2 знаков." },
        { "one letter within spaces", "  Я  ", "", "Введите фамилию и имя: не меньше 2 знаков." },
        { "only spaces", "     ", "", "Введите фамилию и имя: не меньше 2 знаков." },
        { "empty", "", "9А", "Введите фамилию и имя: не меньше 2 знаков." },
        { "100 letters", hundred, "", "" },
        { "101 letters", hundred + "ж", "", "Фамилия и имя — не больше 100 знаков." },
        { "a tab", "Иванов\tИван", "", "В фамилии и имени не должно быть управляющих знаков." },
        { "a line end", "Иванов\nИван", "", "В фамилии и имени не должно быть управляющих знаков." },
        { "a C1 control", "Иванов\xC2\x85Иван", "", "В фамилии и имени не должно быть управляющих знаков." },
        { "bytes that are not UTF-8", "Иванов \xFF", "", "В фамилии и имени не должно быть управляющих знаков." },
        { "a class of 20", "Иванов Иван", twenty, "" },
        { "a class of 21", "Иванов Иван", twenty + "x", "Класс — не больше 20 знаков." },
        { "a class with a tab", "Иванов Иван", "9\tА", "В названии класса не должно быть управляющих знаков." },
    };
    // NameProblem returns the message for the first rule the input breaks, or an empty string when
    // it takes the input. Spaces are trimmed before the length is counted, the no-break space at
    // the end of the fourth case included, so "  Я  " counts as one letter and fails. A byte that
    // is not UTF-8 gets the control-character message.
    for (const auto& c : cases)
        EXPECT_EQ(NameProblem(c.name, c.className), c.problem) << c.what;
    // TrimmedField strips ordinary and no-break spaces at both ends and keeps the single space
    // inside.
    EXPECT_EQ(TrimmedField("  \xC2\xA0Иванов Иван \xC2\xA0 "), "Иванов Иван");
}

TEST_F(CourseJournal, TheDialogIsAFormWithItsKeyboardOrderAndTheNamesAScreenReaderSpeaks)
{
    EXPECT_EQ(Form3->Caption(), "Кто проходит тест");
    // The problem label stays hidden until a name is refused.
    EXPECT_EQ(QtWidget(Form3->Label3)->isVisible(), false);
    // The fields are named by their labels.
    for (const auto& [edit, name] : { std::pair { Form3->Edit1, "Фамилия и имя" }, std::pair { Form3->Edit2, "Класс" } }) {
        // Each field's accessible name must equal the text of its label, and its role must be
        // editable text, because these are what a screen reader speaks.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(QtWidget(edit));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), name);
        EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    }
    EXPECT_EQ(Form3->Button1->Caption(), "Начать тест");
    EXPECT_EQ(Form3->Button2->Caption(), "Отмена");
    EXPECT_TRUE(Form3->Button1->Default());
    EXPECT_TRUE(Form3->Button2->Cancel());

    // Tab goes name, class, «Начать тест», «Отмена» and round again.
    std::vector<QWidget*> order;
    std::string name = "Петров Пётр", className = "8В";
    // The callback runs while AskName keeps the dialog up. It waits for focus to reach the name
    // field, then records the focus before each of five Tabs, so the fifth entry shows the wrap
    // back to the name field. Escape then closes the dialog.
    NameAnswerer answer([&] {
        WaitFor([] { return QtWidget(Form3->Edit1)->hasFocus(); });
        for (int i = 0; i < 5; ++i) {
            order.push_back(QApplication::focusWidget());
            PressKey(QtWidget(Form3), Qt::Key_Tab);
        }
        PressKey(QtWidget(Form3), Qt::Key_Escape);
    });
    // Escape makes AskName return false. The name is passed by reference, and it must come back
    // unchanged.
    EXPECT_FALSE(Form3->AskName(name, className));
    ASSERT_TRUE(answer.Answered());
    const std::vector<QWidget*> expected = { QtWidget(Form3->Edit1), QtWidget(Form3->Edit2), QtWidget(Form3->Button1),
        QtWidget(Form3->Button2), QtWidget(Form3->Edit1) };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(name, "Петров Пётр") << "a cancelled dialog leaves the name as it was";
}

TEST_F(CourseJournal, EnterTakesASoundNameEscapeGivesItUpAndTheDialogComesFilledIn)
{
    const struct {
        const char* what;
        std::string typedName;
        int key;
        bool taken;
        const char* problem;
    } cases[] = {
        { "Enter on a sound name", "  Сидоров Семён ", Qt::Key_Return, true, "" },
        { "Enter on the keypad", "Сидоров Семён", Qt::Key_Enter, true, "" },
        { "Escape", "Сидоров Семён", Qt::Key_Escape, false, "" },
        { "Enter on a name too short", "С", Qt::Key_Return, false, "Введите фамилию и имя: не меньше 2 знаков." },
    };
    // Each case starts from an earlier name and class, as a second test would, to check that the
    // dialog comes up filled in with them.
    for (const auto& c : cases) {
        std::string name = "Прежний Ученик", className = "7А";
        std::string filledName, filledClass, problem;
        bool selected = false;
        NameAnswerer answer([&] {
            filledName = Form3->Edit1->Text();
            filledClass = Form3->Edit2->Text();
            // The whole name field must be selected when the dialog shows.
            selected = static_cast<QLineEdit*>(QtWidget(Form3->Edit1))->selectedText().toStdString() == filledName;
            Form3->Edit1->SetText(c.typedName);
            PressKey(QtWidget(Form3), c.key);
            problem = Form3->Label3->Caption();
            // The dialog stays open on a name it does not take; Escape leaves it then.
            if (Form3->ModalResult() == mrNone)
                PressKey(QtWidget(Form3), Qt::Key_Escape);
        });
        // AskName is true only when the name is taken, and then it writes back the trimmed name.
        // The first case, with spaces around the name, therefore gives the bare name.
        EXPECT_EQ(Form3->AskName(name, className), c.taken) << c.what;
        EXPECT_TRUE(answer.Answered()) << c.what;
        EXPECT_EQ(filledName, "Прежний Ученик") << c.what;
        EXPECT_EQ(filledClass, "7А") << c.what;
        EXPECT_TRUE(selected) << c.what << ": the name is selected, so that typing replaces it";
        EXPECT_EQ(problem, c.problem) << c.what;
        if (c.taken)
            EXPECT_EQ(name, "Сидоров Семён") << c.what;
        else
            EXPECT_EQ(name, "Прежний Ученик") << c.what;
    }
}

TEST_F(CourseJournal, AWholeTestAsksTheNameFirstAndWritesOneRecordWithItsAnswersScoreAndGrade)
{
    std::vector<int> chosen;
    std::string scoreLine, gradeLine;
    // The name is typed as soon as the dialog shows, which happens at once when Button3Click opens
    // the course window.
    NameAnswerer answer([] { TypeName("Иванова Мария", "9Б"); });
    WhenShown([&] {
        // Waits until the answerer has run and the dialog is no longer modal, so the clicks below
        // reach the course window.
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            m_right[n - 1] = Form2->Session.RightAnswer;
            // Questions 1 to 11 get the right option. From question 12 on, a right answer of 1, 2
            // or 3 becomes RightAnswer % 3 + 1, that is 2, 3 and 1, always a wrong option. Eleven
            // answers are right, for a score of 11 and grade 4.
            const int option = n <= 11 ? Form2->Session.RightAnswer : Form2->Session.RightAnswer % 3 + 1;
            chosen.push_back(option);
            Answer(option);
        }
        // Read while the window is still open, because it closes once this callback returns.
        scoreLine = Form2->Label2->Caption();
        gradeLine = Form2->Label3->Caption();
        // The record write must end before the window closes and the test reads the folder.
        ASSERT_TRUE(WaitFor([] { return !Form2->Journal->Writing(); }));
    });
    Form1->Button3Click();
    EXPECT_EQ(scoreLine, "Вы набрали 11 баллов.");
    EXPECT_EQ(gradeLine, "Ваша оценка 4");
    const std::string text = OnlyRecord();
    const RecordReading reading = ReadRecord(text);
    ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason << "\n" << text;
    const JournalRecord& record = reading.record;
    EXPECT_EQ(record.name, "Иванова Мария");
    EXPECT_EQ(record.className, "9Б");
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(record.score, 11);
    EXPECT_EQ(record.grade, 4);
    EXPECT_EQ(record.programVersion, "1.0");
    // The record holds the full path of the question file in the start folder and the SHA-256 of
    // its bytes as hex. Sha256OfFile returns 0 on success.
    EXPECT_EQ(record.questionFile, folder.Path() + "/Zyx_vopr.txt");
    std::string hex;
    ASSERT_EQ(Sha256OfFile("Zyx_vopr.txt", hex), 0);
    EXPECT_EQ(record.questionSha256, hex);
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
        EXPECT_EQ(record.answers[n - 1].right, m_right[n - 1]) << "question " << n;
        EXPECT_EQ(record.answers[n - 1].chosen, chosen[n - 1]) << "question " << n;
    }
    // No error box was shown during the run.
    EXPECT_TRUE(errors.empty());
}

TEST_F(CourseJournal, CancellingTheDialogLeavesTheTestUnscoredAndUnrecordedAndThePagesAsTheyWere)
{
    const std::vector<std::string> theory = Form2->Memo1->Lines();
    bool pressEnabled = true;
    int scoreAfterPress = -1;
    // Escape gives up the name, so the test never starts.
    NameAnswerer answer([] { PressKey(QtWidget(Form3), Qt::Key_Escape); });
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        // The answer button must be disabled. Button2Click is then called directly, to show that
        // even then no answer is scored and the question number stays at 1.
        pressEnabled = Form2->Button2->Enabled();
        Form2->Button2Click();
        scoreAfterPress = Form2->Session.Score;
        EXPECT_EQ(Form2->Session.QuestionNumber, 1);
        EXPECT_EQ(Form2->Label2->Caption(), "Тест не начат: не названы фамилия и имя.");
        for (TRadioButton* option : Form2->OptionButtons())
            EXPECT_FALSE(option->Enabled());
        // The other pages stay as they were and do not ask again.
        Form2->PageControl1->SetPageIndex(0);
        Form2->PageControl1->SetPageIndex(2);
        QTest::qWait(50);
        EXPECT_FALSE(Form3->Modal());
        Form2->PageControl1->SetPageIndex(0);
    });
    Form1->Button3Click();
    EXPECT_FALSE(pressEnabled);
    EXPECT_EQ(scoreAfterPress, 0);
    EXPECT_EQ(Form2->Memo1->Lines(), theory);
    // Only a started test can be recorded, so no file is written.
    EXPECT_EQ(RecordFiles(kFolder), std::vector<std::string> {});
    EXPECT_TRUE(errors.empty());
}

TEST_F(CourseJournal, TheTheoryPageAsksNothingUntilTheTestPageComesToTheFront)
{
    bool askedOnTheory = true;
    NameAnswerer answer([] { TypeName("Иванова Мария", ""); });
    WhenShown([&] {
        // Gives the dialog time to appear if the theory page, which Button1Click opens, were to
        // ask for the name.
        QTest::qWait(100);
        askedOnTheory = answer.Answered();
        // Index 2 is the test page, and bringing it to the front is what asks for the name.
        Form2->PageControl1->SetPageIndex(2);
        EXPECT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
    });
    Form1->Button1Click();
    EXPECT_FALSE(askedOnTheory);
    EXPECT_TRUE(answer.Answered());
    // The window closed before any answer: nothing to record.
    EXPECT_EQ(RecordFiles(kFolder), std::vector<std::string> {});
}

TEST_F(CourseJournal, ATestBrokenOffAfterFiveAnswersIsRecordedAsNotFinishedAndTheNextOneAsksAgainFilledIn)
{
    NameAnswerer first([] { TypeName("Кузнецов Олег", "10А"); });
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return first.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= 5; ++n) {
            m_right[n - 1] = Form2->Session.RightAnswer;
            // A question whose RightAnswer is 0 has no right option. Option 1 is chosen for it,
            // and the expected score below counts it as wrong.
            Answer(Form2->Session.RightAnswer == 0 ? 1 : Form2->Session.RightAnswer);
        }
        // The sixth question is shown but not answered. Its right answer is still recorded, while
        // the right answers of questions 7 onward stay 0.
        m_right[5] = Form2->Session.RightAnswer;
    });
    // The window is closed after the steps; the student confirms that the test is broken off.
    BoxAnswerer confirm([](QMessageBox* shown) { ClickOn(shown->findChild<QPushButton*>("question_action")); });
    Form1->Button3Click();
    EXPECT_TRUE(confirm.Answered());
    const RecordReading reading = ReadRecord(OnlyRecord());
    ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason;
    EXPECT_FALSE(reading.record.finished);
    EXPECT_EQ(reading.record.grade, 0);
    int expectedScore = 0;
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
        // For example, if the right answers are 2, 0, 3, 1, 2, the chosen options are 2, 1, 3, 1,
        // 2 and the score is 4, because the question with 0 scores nothing. Questions 6 to 15 have
        // chosen 0.
        const int chosen = n <= 5 ? (m_right[n - 1] == 0 ? 1 : m_right[n - 1]) : 0;
        expectedScore += m_right[n - 1] != 0 && chosen == m_right[n - 1];
        EXPECT_EQ(reading.record.answers[n - 1].right, n <= 6 ? m_right[n - 1] : 0) << n;
        EXPECT_EQ(reading.record.answers[n - 1].chosen, chosen) << n;
    }
    EXPECT_EQ(reading.record.score, expectedScore);

    std::string filledName, filledClass;
    // The second run must offer the name and class typed in the first.
    NameAnswerer second([&] {
        filledName = Form3->Edit1->Text();
        filledClass = Form3->Edit2->Text();
        PressKey(QtWidget(Form3), Qt::Key_Escape);
    });
    WhenShown([&] { EXPECT_TRUE(WaitFor([&] { return second.Answered() && !Form3->Modal(); })); });
    Form1->Button3Click();
    EXPECT_EQ(filledName, "Кузнецов Олег");
    EXPECT_EQ(filledClass, "10А");
    // Escape this time leaves only the single record of the first run.
    EXPECT_EQ(RecordFiles(kFolder).size(), 1u) << "a cancelled test adds no record";
}

TEST_F(CourseJournal, AFolderRemovedDuringTheTestKeepsTheRecordOnTheComputerAndTheNextTestHandsItIn)
{
    NameAnswerer answer([] { TypeName("Иванова Мария", "9Б"); });
    std::string scoreLine;
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        // Every question but the last gets the right option. rmdir succeeds only on an empty
        // folder, which also shows that nothing was written before the last answer. Only the final
        // write, made after that answer, then meets the missing folder.
        for (int n = 1; n < QuestionsPerTest; ++n)
            Answer(Form2->Session.RightAnswer == 0 ? 1 : Form2->Session.RightAnswer);
        ASSERT_EQ(::rmdir(kFolder.c_str()), 0);
        Answer(1);
        // The failure arrives as an error box some time after the answer, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return !errors.empty(); }));
        scoreLine = Form2->Label2->Caption();
        // The grade stays on screen although the record failed.
        EXPECT_EQ(Form2->Label3->Caption(), "Ваша оценка " + std::to_string(Form2->Session.Grade));
    });
    Form1->Button3Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Результат теста пока не записан в журнал"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("сохранён на этом компьютере и будет передан"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Баллы и оценка остаются на экране."), std::string::npos) << errors[0];
    EXPECT_EQ(scoreLine, "Вы набрали " + std::to_string(Form2->Session.Score) + " баллов.");
    struct stat entry;
    // lstat failing shows that the journal did not make the folder again.
    EXPECT_NE(::lstat(kFolder.c_str(), &entry), 0) << "the folder is not made again";
    // The record is kept in the data folder that SetUp points XDG_DATA_HOME at, under
    // pascal-loops/kept-records.
    const std::string kept = folder.Path() + "/data/pascal-loops/kept-records";
    const std::vector<std::string> keptNames = RecordFiles(kept);
    ASSERT_EQ(keptNames.size(), 1u);
    const RecordReading keptReading = ReadRecord(ReadWhole(kept + "/" + keptNames[0]));
    EXPECT_EQ(keptReading.problem, RecordProblem::None) << keptReading.reason;
    EXPECT_EQ(keptReading.record.name, "Иванова Мария");

    // The folder is back: the next test is recorded, and the kept record goes in after it, under
    // its own name, and leaves the computer.
    ASSERT_EQ(::mkdir(kFolder.c_str(), 0755), 0);
    // Return takes the name filled in from the first run.
    NameAnswerer again([] { PressKey(QtWidget(Form3), Qt::Key_Return); });
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return again.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= QuestionsPerTest; ++n)
            Answer(1);
    });
    Form1->Button3Click();
    // Busy also covers handing in the kept record, so both must end before the folder is counted.
    EXPECT_TRUE(WaitFor([] { return !Form2->Journal->Writing() && !Form2->Journal->Busy(); }));
    const std::vector<std::string> names = RecordFiles(kFolder);
    EXPECT_EQ(names.size(), 2u);
    // The kept record arrives under the same file name it had on the computer.
    EXPECT_NE(std::find(names.begin(), names.end(), keptNames[0]), names.end());
    EXPECT_EQ(RecordFiles(kept), std::vector<std::string> {});
    // The second test added no error of its own.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CourseJournal, ABrokenOffTestWhoseRecordFailsIsSaidWithoutPromisingAScoreOnTheScreen)
{
    // No data folder can be made either (its place is a file): the record is NOT recorded.
    folder.Write("data", "not a folder");
    NameAnswerer answer([] { TypeName("Иванова Мария", "9Б"); });
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= 5; ++n)
            Answer(1);
        // After five answers the journal folder is removed. Closing the window then asks whether
        // to break the test off, and the answerer confirms.
        ASSERT_EQ(::rmdir(kFolder.c_str()), 0);
        BoxAnswerer confirm([](QMessageBox* shown) { ClickOn(shown->findChild<QPushButton*>("question_action")); });
        Form2->Close();
        EXPECT_TRUE(confirm.Answered());
    });
    Form1->Button3Click();
    EXPECT_TRUE(WaitFor([&] { return !errors.empty(); }));
    ASSERT_EQ(errors.size(), 1u);
    // The message says the record is not written. Because the window is closed, it does not say
    // that the score stays on screen.
    EXPECT_NE(errors[0].find("Результат теста НЕ записан в журнал"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("остаются на экране"), std::string::npos)
        << "the course window is closed: " << errors[0];
}

TEST_F(CourseJournal, AJournalEntryThatIsNotAFolderIsSaidAtStartUpInAWarningBox)
{
    // The fixture made a folder; a file of that name takes its place, and the journal is decided
    // again by windows built anew.
    Application->DestroyForms();
    ASSERT_EQ(::rmdir(kFolder.c_str()), 0);
    folder.Write(kFolder, "not a folder");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    // The journal is on because the entry exists, even though it is a file.
    ASSERT_TRUE(Form2->Journal->On());
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    BoxAnswerer box([&](QMessageBox* shown) {
        text = shown->text().toStdString();
        icon = shown->icon();
        shown->accept();
    });
    Form1->Show();
    // The check runs while the program is running and its warning comes later, so the test waits
    // for the box.
    Form2->Journal->CheckFolderWhenRunning();
    EXPECT_TRUE(WaitFor([&] { return box.Answered(); }));
    Form1->Hide();
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_NE(text.find("В папку результатов «Результаты» нельзя записать"), std::string::npos) << text;
    EXPECT_NE(text.find("НЕ будут записаны"), std::string::npos) << text;
    EXPECT_NE(text.find("Позовите учителя"), std::string::npos) << text;
}

TEST_F(CourseJournal, BackEnterOnAnOptionAndTheCloseBoxAskBeforeATestIsBrokenOffAndContinuingKeepsItGoing)
{
    NameAnswerer answer([] { TypeName("Смирнов Антон", "8В"); });
    // "3 из 15" matches the three answers given below.
    const std::string question
        = "Тест не закончен: отвечено на 3 из 15 вопросов. Прервать тест? Он будет записан как прерванный.";
    struct Way {
        const char* what;
        std::function<void()> close;
        // How the student answers the question: by Escape, by Enter (on the default button), or
        // by a click on a button.
        std::function<void(QMessageBox*)> reply;
    };
    // press and click build a reply to the box: a key sent to it, or a click on the button with
    // the given object name. question_keep is «Продолжить», and question_action is the button that
    // breaks the test off.
    auto press = [](int key) { return [key](QMessageBox* shown) { PressKey(shown, key); }; };
    auto click = [](const char* button) {
        return [button](QMessageBox* shown) { ClickOn(shown->findChild<QPushButton*>(button)); };
    };
    auto back = [] { ClickOn(QtWidget(Form2->Button1)); };
    // Return with the focus on an option must ask the question too, not answer it.
    auto enterOnAnOption = [this] {
        QtWidget(Option(2))->setFocus();
        PressKey(QtWidget(Form2), Qt::Key_Return);
    };
    auto closeBox = [] { QtWidget(Form2)->close(); };
    // Escape and Enter must both continue the test, since the default and escape buttons are both
    // «Продолжить».
    const Way ways[] = {
        { "«Назад», then Escape", back, press(Qt::Key_Escape) },
        { "Enter on an option, then Enter", enterOnAnOption, press(Qt::Key_Return) },
        { "the close box, then «Продолжить»", closeBox, click("question_keep") },
        { "Enter on an option, then «Продолжить»", enterOnAnOption, click("question_keep") },
    };
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= 3; ++n)
            Answer(1);
        for (const Way& way : ways) {
            SCOPED_TRACE(way.what);
            std::string text, defaultButton, escapeButton;
            std::vector<std::string> buttons;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            BoxAnswerer box([&](QMessageBox* shown) {
                text = shown->text().toStdString();
                icon = shown->icon();
                // The buttons are sorted below because their order on screen follows the
                // platform's style.
                for (QAbstractButton* button : shown->buttons())
                    buttons.push_back(button->text().toStdString());
                defaultButton = shown->defaultButton() ? shown->defaultButton()->text().toStdString() : "";
                escapeButton = shown->escapeButton() ? shown->escapeButton()->text().toStdString() : "";
                way.reply(shown);
            });
            way.close();
            // Waits until the box is answered and no message box is the modal widget, so the
            // checks see the course window again.
            ASSERT_TRUE(WaitFor([&] {
                return box.Answered() && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            }));
            EXPECT_EQ(text, question);
            EXPECT_EQ(icon, QMessageBox::Warning);
            std::sort(buttons.begin(), buttons.end());
            EXPECT_EQ(buttons, (std::vector<std::string> { "Прервать", "Продолжить" }));
            EXPECT_EQ(defaultButton, "Продолжить");
            EXPECT_EQ(escapeButton, "Продолжить");
            // The test goes on: the window is open, the question on screen, nothing written.
            EXPECT_EQ(Form2->ModalResult(), mrNone);
            EXPECT_TRUE(QtWidget(Form2)->isVisible());
            // Three answers have been given, so the fourth question is current.
            EXPECT_EQ(Form2->Session.QuestionNumber, 4);
            EXPECT_FALSE(Form2->Journal->Writing());
        }
        // Escape in the course window itself ends nothing and asks nothing.
        PressKey(QtWidget(Form2), Qt::Key_Escape);
        QTest::qWait(50);
        EXPECT_EQ(Form2->ModalResult(), mrNone);
        // The course window is still the active modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), QtWidget(Form2));
        // A fourth answer, so the broken-off record holds four chosen options.
        Answer(1);
        // At last the student does break the test off.
        BoxAnswerer confirm([](QMessageBox* shown) { ClickOn(shown->findChild<QPushButton*>("question_action")); });
        back();
        EXPECT_TRUE(confirm.Answered());
        EXPECT_EQ(Form2->ModalResult(), mrCancel);
    });
    Form1->Button3Click();
    const RecordReading reading = ReadRecord(OnlyRecord());
    ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason;
    EXPECT_FALSE(reading.record.finished);
    int answered = 0;
    for (const auto& answer : reading.record.answers)
        answered += answer.chosen != 0;
    EXPECT_EQ(answered, 4);
}

TEST_F(CourseJournal, AWindowClosedBeforeTheFirstAnswerOrAfterTheLastAsksNothing)
{
    // Before the first answer nothing would be recorded, and after the fifteenth the record is
    // written: closing loses nothing, so nothing is asked.
    for (const bool finish : { false, true }) {
        SCOPED_TRACE(finish ? "after the last answer" : "before the first answer");
        NameAnswerer answer([] { TypeName("Смирнов Антон", "8В"); });
        WhenShown([&] {
            ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
            if (finish) {
                for (int n = 1; n <= QuestionsPerTest; ++n)
                    Answer(1);
            }
            ClickOn(QtWidget(Form2->Button1));
            EXPECT_EQ(Form2->ModalResult(), mrCancel) << "no question is asked";
        });
        Form1->Button3Click();
        WaitFor([] { return !Form2->Journal->Writing(); });
        // The folder is the same for both turns, so false runs first and the counts are 0 and then
        // 1.
        EXPECT_EQ(RecordFiles(kFolder).size(), finish ? 1u : 0u);
    }
}

namespace {

// The real Samba share of tests/journal/samba-share.sh, for the windows: started in the folder
// given, stopped when the object goes.
class SambaRig {
public:
    // Asks the script whether a share can run here and keeps any output not starting with "yes" as
    // the reason to skip. Otherwise up to five ports are tried. The first output starting with
    // "ready " gives the share path, cut at the line end, and a start that fails is stopped before
    // the next try.
    explicit SambaRig(const std::string& dir)
        : m_dir(dir)
    {
        const std::string possible = Run("can-run");
        if (possible.rfind("yes", 0) != 0) {
            m_skipped = possible;
            return;
        }
        for (int attempt = 0; attempt < 5 && m_share.empty(); ++attempt) {
            // The port falls between 20000 and 49999. With pid 1000, attempt 0 gives 7000 % 30000
            // = 7000, so port 27000, and attempt 1 adds 131 for port 27131.
            const std::string port = std::to_string(20000 + static_cast<int>(::getpid() * 7 + attempt * 131) % 30000);
            const std::string started = Run("start " + m_dir + " " + port + " " + std::to_string(::getpid()));
            if (started.rfind("ready ", 0) == 0)
                m_share = started.substr(6, started.find('\n') - 6);
            else
                Run("stop " + m_dir);
        }
    }
    // A skipped rig started nothing, so only a rig that was not skipped is stopped.
    ~SambaRig()
    {
        if (m_skipped.empty())
            Run("stop " + m_dir);
    }
    const std::string& Skipped() const { return m_skipped; }
    const std::string& Share() const { return m_share; }
    // Runs a script command on this rig's folder, such as freeze or thaw.
    void Do(const std::string& what) { Run(what + " " + m_dir); }

private:
    // Runs the script under a 60-second timeout, with its error output merged into its output, and
    // reads all of it in 512-byte pieces. If popen fails, the result is empty.
    static std::string Run(const std::string& arguments)
    {
        const std::string command = "timeout 60 bash " + std::string(SOURCE_DIR) + "/tests/journal/samba-share.sh "
            + arguments + " 2>&1";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            ::pclose(pipe);
        }
        return out;
    }
    std::string m_dir;
    std::string m_share;
    std::string m_skipped;
};

}

TEST_F(CourseJournal, AHungServerHoldsNeitherTheMainWindowNorATestAndTheRecordIsKeptOnTheComputer)
{
    SambaRig rig(folder.Path() + "/samba");
    if (!rig.Skipped().empty())
        GTEST_SKIP() << "no SMB share through FUSE on this machine: " << rig.Skipped();
    ASSERT_FALSE(rig.Share().empty());
    // The journal's folder is a link to a drop box on the share, whose server is stopped before
    // the program's windows are built.
    Application->DestroyForms();
    ASSERT_EQ(::rmdir(kFolder.c_str()), 0);
    // The journal folder becomes a symbolic link to the box folder on the share.
    ASSERT_EQ(::symlink((rig.Share() + "/box").c_str(), kFolder.c_str()), 0);
    rig.Do("freeze");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    Form1->Show();
    Form2->Journal->CheckFolderWhenRunning();
    // The main window is up and the event loop turns while the start-up's check still waits
    // for the server.
    EXPECT_TRUE(WaitFor([] { return QtWidget(Form1)->isVisible(); }));
    QTest::qWait(100);
    // The check is still busy after 100 ms, while the main window became visible. The wait for the
    // server therefore does not hold the event loop.
    EXPECT_TRUE(Form2->Journal->Busy()) << "the check ended although the server is stopped";
    EXPECT_TRUE(Form2->Journal->On());

    // A whole test while the server is stopped: the window answers throughout, and the record is
    // kept on this computer.
    NameAnswerer answer([] { TypeName("Орлова Вера", "11А"); });
    WhenShown([&] {
        ASSERT_TRUE(WaitFor([&] { return answer.Answered() && !Form3->Modal(); }));
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n)
            Answer(1);
        // Allows up to 15 seconds for the record write to give up on the share and report.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.empty(); }, 15000));
    });
    Form1->Button3Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("сохранён на этом компьютере"), std::string::npos) << errors[0];
    const std::string kept = folder.Path() + "/data/pascal-loops/kept-records";
    const std::vector<std::string> keptNames = RecordFiles(kept);
    ASSERT_EQ(keptNames.size(), 1u);

    // The hand-in of the kept record once the server is back is the drop box's own test on
    // the same share (Journal.SambaShare.*); here the server is let go and the windows closed.
    rig.Do("thaw");
    Form1->Hide();
}

// The program's windows in a start folder without the journal's folder.
class CourseJournalOff : public ProgramWindows {};

TEST_F(CourseJournalOff, WithoutTheJournalATestUnderWayEndsAtOnceByBackOrTheCloseBox)
{
    for (const bool closeBox : { false, true }) {
        // With the journal off no name is asked. Two answers are given by calling Button2Click
        // directly, and closing the window then ends the test without a question.
        WhenShown([&] {
            QTest::qWait(20);
            Form2->Button2Click();
            Form2->Button2Click();
            if (closeBox)
                QtWidget(Form2)->close();
            else
                ClickOn(QtWidget(Form2->Button1));
            EXPECT_EQ(Form2->ModalResult(), mrCancel) << "no question is asked";
        });
        Form1->Button3Click();
    }
}

TEST_F(CourseJournalOff, WithoutTheJournalFolderNoNameIsAskedAndNothingIsMade)
{
    EXPECT_FALSE(Form2->Journal->On());
    WhenShown([&] {
        QTest::qWait(50);
        // Without the journal the answer button is enabled at once, since no name is needed.
        EXPECT_TRUE(Form2->Button2->Enabled());
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n)
            Form2->Button2Click();
        EXPECT_FALSE(Form2->Journal->Writing());
    });
    Form1->Button3Click();
    // The start folder holds only the question file: neither a journal folder nor a record was
    // made.
    EXPECT_EQ(RecordFiles(folder.Path()), std::vector<std::string> { "Zyx_vopr.txt" });
}

namespace {

// A form of the test's own, built from definition text, that counts the clicks of its buttons.
class TEditTestForm : public TForm {
public:
    TEditTestForm()
        : TForm("TEditTestForm")
    {
    }
    int okClicks = 0;
    int cancelClicks = 0;
    // Maps the OnClick names used in the definition text to counters. ApplyDefinition takes this
    // map to bind the buttons.
    Handlers handlers { { "OkClick", [this] { ++okClicks; } }, { "CancelClick", [this] { ++cancelClicks; } } };
};

// Applies a definition to a new form and returns the message of the definition error, or "no
// error" if the definition applied.
std::string EditFormFailure(const std::string& text)
{
    try {
        TEditTestForm form;
        form.ApplyDefinition(text, "Test.form", form.handlers);
    } catch (const EDefinitionError& error) {
        return error.Message();
    }
    return "no error";
}

}

TEST(CourseJournalEditControl, TheFieldItsLabelAndTheCancelButtonComeFromADefinition)
{
    TEditTestForm form;
    form.ApplyDefinition("object X: TEditTestForm\n"
                         "  object L: TLabel\n    Caption = 'Имя'\n    FocusControl = E\n  end\n"
                         "  object E: TEdit\n    Text = 'абв'\n    MaxLength = 5\n    TabOrder = 0\n  end\n"
                         "  object Ok: TButton\n    Default = True\n    TabOrder = 1\n    OnClick = OkClick\n  end\n"
                         "  object No: TButton\n    Cancel = True\n    TabOrder = 2\n    OnClick = CancelClick\n  end\n"
                         "end\n",
        "Test.form", form.handlers);
    auto* edit = dynamic_cast<TEdit*>(form.FindComponent("E"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), "абв");
    // MaxLength counts characters, so 5 limits the field to five letters whatever their byte
    // length.
    EXPECT_EQ(edit->MaxLength(), 5u);
    auto* line = static_cast<QLineEdit*>(QtWidget(edit));
    EXPECT_EQ(line->maxLength(), 5);
    // Typing stops at the limit.
    edit->SetText("");
    QTest::keyClicks(line, "abcdefg");
    EXPECT_EQ(edit->Text(), "abcde");
    edit->SetText("");
    // Seven two-byte letters inserted at once are cut to the first five.
    line->insert(QString::fromUtf8("ёжзийкл"));
    EXPECT_EQ(edit->Text(), "ёжзий");
    // FocusControl makes the field the label's buddy, and that gives the field its accessible
    // name.
    EXPECT_EQ(static_cast<QLabel*>(QtWidget(form.FindComponent("L")))->buddy(), line);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name).toStdString(), "Имя");
    // Enter in the field presses the default button, Escape the cancel button.
    form.Show();
    edit->SetFocus();
    QTest::keyClick(line, Qt::Key_Return);
    QTest::keyClick(line, Qt::Key_Escape);
    QTest::keyClick(line, Qt::Key_Escape, Qt::ShiftModifier);
    form.Hide();
    // Enter pressed the default button once. Escape pressed the cancel button once, and Shift with
    // Escape pressed nothing.
    EXPECT_EQ(form.okClicks, 1);
    EXPECT_EQ(form.cancelClicks, 1) << "Escape with Shift presses nothing";

    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "object X: TEditTestForm\n  object E: TEdit\n    MaxLength = -1\n  end\nend\n", "Test.form(3): MaxLength out of range" },
        { "object X: TEditTestForm\n  object E: TEdit\n    MaxLength = 40000\n  end\nend\n",
            "Test.form(3): MaxLength out of range" },
        { "object X: TEditTestForm\n  object E: TEdit\n    Caption = 'x'\n  end\nend\n", "Test.form(3): TEdit has no property Caption" },
        { "object X: TEditTestForm\n  object L: TLabel\n    FocusControl = Nothing\n  end\nend\n",
            "Test.form(1): FocusControl names no control Nothing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditFormFailure(c.text), c.error) << c.text;
}
