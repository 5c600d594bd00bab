// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the question file and of the file system: the program's real windows going on through
// a file deleted, truncated, unreadable or locked during a test, and the real checker reporting
// each fault of a question file made from the sample at its line.
#include "tests/support/CheckerSupport.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QLabel>
#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace platform;
using namespace tests;

namespace {

class Fault : public ProgramWindows {
protected:
    std::string QuestionPath() const { return folder.Path() + "/Zyx_vopr.txt"; }

    // Takes a whole test through the real controls, always the first option; returns the score line.
    std::string TakeTest(const std::function<void(int)>& beforeQuestion = nullptr)
    {
        std::string scoreLine;
        Form2->PageControl1->SetPageIndex(2);
        WhenShown([&] {
            for (int n = 1; n <= quiz::QuestionsPerTest && Form2->Button2->Enabled(); ++n) {
                if (beforeQuestion)
                    beforeQuestion(n);
                ClickOn(QtWidget(Form2->Button2));
            }
            scoreLine = Form2->Label2->Caption();
        });
        Form2->ShowModal();
        return scoreLine;
    }
};

}

TEST_F(Fault, AFileDeletedDuringATestGoesOnBeingRead)
{
    folder.Write("Zyx_vopr.txt", ToCp1251(QuestionFileText(NumberedQuestions(AnswerKey))));
    std::vector<std::string> lines;
    std::string scoreLine = TakeTest([&](int n) {
        if (n == 2)
            std::filesystem::remove(QuestionPath());
        lines.push_back(Form2->Label1->Caption());
    });
    EXPECT_EQ(lines.back(), " Вопрос №15. Вопрос номер 15?");
    EXPECT_EQ(scoreLine, "Вы набрали 5 баллов.");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Fault, AFileTruncatedDuringATestReadsAsEmptyFromWhereItEnds)
{
    // Long questions make the file larger than what is read ahead, so the truncation is seen.
    std::vector<Question> questions = NumberedQuestions(AnswerKey);
    for (Question& q : questions)
        q.text += std::string(20000, 'x');
    folder.Write("Zyx_vopr.txt", QuestionFileText(questions));
    std::string last;
    std::string scoreLine = TakeTest([&](int n) {
        if (n == 2) {
            ASSERT_EQ(truncate(QuestionPath().c_str(), 0), 0);
        }
        last = Form2->Label1->Caption();
    });
    EXPECT_EQ(last, " Вопрос №15. ");
    // How much was read ahead before the truncation decides the score; the lines show it whole.
    // The first option stayed selected, and questions 1 and 2 were read before the file was cut.
    EXPECT_GE(Form2->Session.Score, (AnswerKey[0] == 1) + (AnswerKey[1] == 1));
    EXPECT_LE(Form2->Session.Score, quiz::QuestionsPerTest);
    EXPECT_EQ(scoreLine, "Вы набрали " + std::to_string(Form2->Session.Score) + " баллов.");
    EXPECT_EQ(Form2->Label3->Caption(), "Ваша оценка " + std::to_string(GradeForScore(Form2->Session.Score)));
    EXPECT_TRUE(errors.empty());
}

namespace {

// Another process that holds a write lock over the whole of a file until it is destroyed.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const std::string& path)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            // The child keeps only its own ends, so that its read ends when the parent lets go.
            close(ready[0]);
            close(release[1]);
            int fd = open(path.c_str(), O_RDWR);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            char byte = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
            if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) < 0)
                _exit(2);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char locked = 0;
        m_locked = read(ready[0], &locked, 1) == 1 && locked == 'y';
        close(ready[0]);
    }
    ~WriteLockHolder()
    {
        if (m_release >= 0)
            close(m_release); // the child's read ends and it exits, which releases the lock
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;
    bool Locked() const { return m_locked; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_locked = false;
};

// The code with which StartTest fails, run in a child process as an ordinary user, since the
// tests may run as root, who reads everything.
int StartTestAsAnOrdinaryUser()
{
    pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        try {
            quiz::TestSession session;
            session.StartTest();
        } catch (const EInOutError& error) {
            _exit(error.ErrorCode());
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

// Between two tests the file is made unopenable in one of four ways. The next test reports the
// open's code in the error box, each "Дальше" reports code 104 and the closing reports 103, the
// window still closes, and once the cause is gone the test after opens the file again.
TEST_F(Fault, AFileThatCannotBeOpenedIsReportedAndTheProgramGoesOn)
{
    const struct {
        const char* name;
        // Makes the file unopenable; what it returns keeps it so until it is destroyed.
        std::function<std::shared_ptr<void>(const std::string& path)> spoil;
        int code;
        bool deniedToAnOrdinaryUserOnly;
    } cases[] = {
        { "a folder in its place",
            [](const std::string& path) {
                std::filesystem::remove(path);
                std::filesystem::create_directory(path);
                return std::shared_ptr<void>();
            },
            5, false },
        { "a FIFO without a writer in its place",
            [](const std::string& path) {
                std::filesystem::remove(path);
                EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
                return std::shared_ptr<void>();
            },
            5, false },
        { "a write lock held by another process",
            [](const std::string& path) {
                auto holder = std::make_shared<WriteLockHolder>(path);
                EXPECT_TRUE(holder->Locked());
                return std::shared_ptr<void>(holder);
            },
            32, false },
        { "no permission to read it",
            [](const std::string& path) {
                EXPECT_EQ(chmod(path.c_str(), 0), 0);
                return std::shared_ptr<void>();
            },
            5, true },
    };
    const std::string sample = ToCp1251(QuestionFileText(NumberedQuestions(AnswerKey)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("Zyx_vopr.txt", sample);
        TakeTest();
        ASSERT_TRUE(errors.empty()) << errors.front();

        std::shared_ptr<void> cause = c.spoil(QuestionPath());
        if (c.deniedToAnOrdinaryUserOnly && getuid() == 0) {
            ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
            EXPECT_EQ(StartTestAsAnOrdinaryUser(), c.code);
        } else {
            TakeTest();
            std::vector<std::string> expected { InOutErrorMessage(c.code) + "." };
            expected.insert(expected.end(), quiz::QuestionsPerTest, "I/O error 104.");
            expected.push_back("I/O error 103.");
            EXPECT_EQ(errors, expected);
            EXPECT_FALSE(Form2->Showing());
        }

        // Once the cause is gone, the next test opens the file.
        cause.reset();
        std::filesystem::remove_all(QuestionPath());
        folder.Write("Zyx_vopr.txt", sample);
        errors.clear();
        TakeTest();
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
    }
}

TEST_F(Fault, NulBytesAndBinaryAreShownAsTextWithoutACrash)
{
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    bytes.insert(0, std::string("?\0\0question\0\r\n+\0\r\n", 19));
    folder.Write("Zyx_vopr.txt", bytes);
    std::string first;
    std::string scoreLine = TakeTest([&](int n) {
        if (n == 1)
            first = Form2->Label1->Caption();
    });
    EXPECT_EQ(first, std::string(" Вопрос №1. ") + std::string("\0\0question\0", 11));
    EXPECT_LE(Form2->Session.Score, quiz::QuestionsPerTest);
    EXPECT_EQ(scoreLine, "Вы набрали " + std::to_string(Form2->Session.Score) + " баллов.");
    EXPECT_EQ(Form2->Label3->Caption(), "Ваша оценка " + std::to_string(GradeForScore(Form2->Session.Score)));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Fault, AFileOfOneHugeLineStartsTheTestAndShowsTheBeginningOfTheQuestion)
{
    // 200 MB of one line: the question. The reader takes it whole, the label shows its beginning.
    const size_t size = 200u << 20;
    {
        std::string line = "?" + std::string(size - 1, 'x');
        folder.Write("Zyx_vopr.txt", line);
    }
    std::string shown;
    size_t captionSize = 0;
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([&] {
        shown = static_cast<QLabel*>(QtWidget(Form2->Label1))->text().left(20).toStdString();
        captionSize = Form2->Label1->Caption().size();
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n)
            ClickOn(QtWidget(Form2->Button2));
    });
    Form2->ShowModal();
    EXPECT_EQ(shown, " Вопрос №1. xxxxxxxx");
    EXPECT_EQ(captionSize, std::string(" Вопрос №1. ").size() + size - 1);
    EXPECT_EQ(Form2->Session.QuestionText.size(), 0u);
    EXPECT_EQ(Form2->Label2->Caption(), "Вы набрали 0 баллов.");
    EXPECT_TRUE(errors.empty());
}

// Where the file system keeps no locks (an NFS mount without its lock daemon, some CIFS and FUSE
// mounts), the lock request fails with ENOLCK, EOPNOTSUPP or EINVAL; the file is then read
// without a lock. The test suite runs this test once more for each of those codes with a
// preloaded library that fails every lock request (LOCK_SHIM_ERROR names the code): a whole test
// of the sample's fifteen questions goes as it does with locks.
TEST_F(Fault, WhereTheFileSystemKeepsNoLocksTheFileIsReadWithoutALock)
{
    if (const char* code = std::getenv("LOCK_SHIM_ERROR")) {
        SCOPED_TRACE(std::string("lock requests fail with ") + code);
        const int fd = open(QuestionPath().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        errno = 0;
        const int result = fcntl(fd, F_OFD_SETLK, &lock);
        const int error = errno;
        close(fd);
        ASSERT_EQ(result, -1) << "the lock shim is not in force";
        ASSERT_TRUE(error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) << error;
    }
    const std::vector<Question> sample = SampleQuestions();
    ASSERT_EQ(sample.size(), 15u);
    std::vector<std::string> questionLines;
    std::vector<std::string> firstOptions;
    std::string scoreLine = TakeTest([&](int) {
        questionLines.push_back(Form2->Label1->Caption());
        firstOptions.push_back(Form2->RadioButton1->Caption());
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(questionLines.size(), 15u);
    int score = 0;
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(questionLines[n - 1], " Вопрос №" + std::to_string(n) + ". " + sample[n - 1].text);
        EXPECT_EQ(firstOptions[n - 1], sample[n - 1].options[0]);
        score += sample[n - 1].right == 1;
    }
    EXPECT_EQ(scoreLine, "Вы набрали " + std::to_string(score) + " баллов.");
    EXPECT_EQ(Form2->Label3->Caption(), "Ваша оценка " + std::to_string(GradeForScore(score)));
}

namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------------------------
// One fault each, made from the sample, as the real build/pascal-loops-check reports it

struct FaultCase {
    const char* name;
    std::function<void(std::vector<std::string>&)> fault;
    int line;
    const char* severity;
    const char* words; // words that the diagnostic's text must hold
    int status;
    bool alone; // the one diagnostic of the file; else others follow from it
    int column = 0;
};

const std::string kLongQuestion = "?" + [] {
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += "Сколько раз выполнится тело цикла, если условие истинно с самого начала? ";
    return text;
}();
const std::string kWideOption = "-" + [] {
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "Тело цикла выполнится ровно один раз ";
    return text;
}();

// Replaces block n (1 to 15) of the lines.
void SetBlock(std::vector<std::string>& lines, int n, const std::vector<std::string>& block)
{
    for (int i = 0; i < 4; ++i)
        lines[(n - 1) * 4 + i] = block[i];
}

const FaultCase kFaults[] = {
    { "FewerThanSixtyLines", [](auto& l) { l.resize(57); }, 58, "ошибка", "у вопроса 15 нет ни одного варианта", 1, true },
    { "OneBlockMissing", [](auto& l) { l.resize(56); }, 57, "ошибка", "вопрос 15 будет пустым", 1, true },
    { "EmptyFile", [](auto& l) { l.clear(); }, 1, "ошибка", "вопросы 1–15", 1, true },
    { "EmptyLineBetweenBlocks", [](auto& l) { l.insert(l.begin() + 8, ""); }, 9, "ошибка", "сдвинутся", 1, false },
    { "BlankLine", [](auto& l) { l[21] = " \t "; }, 22, "ошибка", "пробелов", 1, false },
    { "AnswerWithoutMarker", [](auto& l) { l[1][0] = '*'; }, 2, "ошибка", "«*»", 1, true, 1 },
    { "AnswerWithBlankMarker", [](auto& l) { l[3][0] = ' '; }, 4, "ошибка", "пробела", 1, true, 1 },
    { "NoPlusLine", [](auto& l) { for (int i = 1; i <= 3; ++i) l[4 + i][0] = '-'; }, 5, "ошибка", "никто не получит балл", 1, true },
    { "TwoPlusLines", [](auto& l) { for (int i = 1; i <= 3; ++i) l[8 + i][0] = i == 3 ? '-' : '+'; }, 11, "ошибка", "только последний", 1, true },
    { "ThreePlusLines", [](auto& l) { for (int i = 1; i <= 3; ++i) l[12 + i][0] = '+'; }, 15, "ошибка", "вариант 3", 1, true },
    { "QuestionWithoutText", [](auto& l) { l[16] = "?"; }, 17, "ошибка", "нет текста", 1, true },
    { "OptionWithoutText", [](auto& l) { SetBlock(l, 5, { "?Вопрос", "+Да", "-Нет", "- " }); }, 20, "ошибка", "пустой вариант", 1, true },
    { "ControlCharacter", [](auto& l) { l[22].insert(1, "\x07"); }, 23, "ошибка", "U+0007", 1, true, 2 },
    { "NulByte", [](auto& l) { l[24].insert(1, "\0"s); }, 25, "ошибка", "NUL", 1, true, 2 },
    { "EscapeAtTheEnd", [](auto& l) { l[26] += "\x1B"; }, 27, "ошибка", "U+001B", 1, true },
    { "QuestionLikeAnAnswer", [](auto& l) { l[28][0] = '-'; }, 29, "предупреждение", "сдвинуты", 0, true },
    { "QuestionTooLong", [](auto& l) { l[32] = kLongQuestion; }, 33, "предупреждение", "видно только", 0, true },
    { "OptionTooWide", [](auto& l) { SetBlock(l, 9, { "?Вопрос", "+Да", kWideOption, "-Нет" }); }, 35, "предупреждение", "шире своей кнопки", 0, true },
    { "TextAfterTheTest", [](auto& l) { l.push_back("?Лишний вопрос"); }, 61, "предупреждение", "после 60-й строки", 0, true },
    { "TextFarAfterTheTest", [](auto& l) { l.insert(l.end(), { "", " ", "", "?Лишний" }); }, 61, "предупреждение", "после 60-й строки", 0, true },
    { "EmptyLinesAfterTheTestOnly", [](auto& l) { l.insert(l.end(), { "", "" }); }, 0, "", "", 0, true },
    { "RepeatedOption", [](auto& l) { SetBlock(l, 10, { "?Вопрос", "+Да", "-Нет", "-Нет " }); }, 40, "предупреждение", "повторяет вариант 2", 0, true },
    { "OptionsCutShort", [](auto& l) { l.resize(58); }, 59, "ошибка", "нет вариантов 2 и 3", 1, true },
    { "LastOptionCut", [](auto& l) { l.resize(59); }, 60, "ошибка", "нет варианта 3", 1, true },
};

std::vector<std::string> WithFault(const FaultCase& c)
{
    std::vector<std::string> lines = SampleLines();
    c.fault(lines);
    return lines;
}

class FaultCheckerReport : public testing::TestWithParam<FaultCase> {
protected:
    ScratchFolder folder;
};

TEST_P(FaultCheckerReport, IsReportedAtItsLine)
{
    const FaultCase& c = GetParam();
    const std::vector<std::string> lines = WithFault(c);
    std::string bytes = Cp1251File(lines);
    folder.Write("faulty.txt", bytes);
    const CheckerRun run = RunChecker({ "faulty.txt" }, folder.Path());
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<Printed> diagnostics = Diagnostics(run);
    if (c.line == 0) {
        EXPECT_TRUE(diagnostics.empty()) << run.out;
        return;
    }
    if (c.alone) {
        EXPECT_EQ(diagnostics.size(), 1u) << run.out;
    }
    const auto found = std::find_if(diagnostics.begin(), diagnostics.end(),
        [&](const Printed& p) { return p.line == c.line && p.severity == c.severity; });
    ASSERT_NE(found, diagnostics.end()) << run.out;
    EXPECT_EQ(found->file, "faulty.txt");
    EXPECT_NE(found->text.find(c.words), std::string::npos) << found->text;
    if (c.column) {
        EXPECT_EQ(found->column, c.column);
    }
    // Sorted by line, and within the lines a diagnostic may name.
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        EXPECT_GE(diagnostics[i].line, 1);
        EXPECT_LE(diagnostics[i].line, 61);
        if (i > 0) {
            EXPECT_LE(diagnostics[i - 1].line, diagnostics[i].line);
        }
    }
    const std::string summary = run.outLines.back();
    if (c.status == 1) {
        EXPECT_NE(summary.find("Итого:"), std::string::npos) << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, FaultCheckerReport, testing::ValuesIn(kFaults),
    [](const auto& info) { return std::string(info.param.name); });

}
