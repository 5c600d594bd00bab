/*
 * Drives the course window's test through real clicks while the question file Zyx_vopr.txt in the
 * scratch folder is deleted, truncated, replaced by a folder, locked by another process, made
 * unreadable, filled with binary, turned into a FIFO or made one 200 MB line. Faults adds TakeTest
 * to the ProgramWindows fixture: it opens the test page, clicks Button2 for each question inside a
 * WhenShown callback, and returns the score line, with a beforeQuestion hook that lets a test
 * change the file between questions. Each test then checks what the window showed and the messages
 * gathered in errors, whose order shows which I/O errors come first and last.
 */
#include "tests/QuestionFileFixtures.h"
#include "tests/WindowTestSupport.h"

#include <QLabel>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace tests;

namespace {

// Right option of each of the 15 questions; TakeTest never picks an option, and its scores are
// counted against the 1s here, at questions 1, 6, 7, 11 and 13, which gives the expected 5 points.
const std::vector<int> Key = { 1, 2, 3, 3, 2, 1, 1, 3, 2, 2, 1, 3, 1, 2, 3 };

class Faults : public ProgramWindows {
protected:
    // The fixture's scratch folder, into which SetUp copied the sample file.
    std::string QuestionPath() const { return folder.Path() + "/Zyx_vopr.txt"; }

    // Takes a whole test through the real controls, always the first option; returns the score line.
    std::string TakeTest(const std::function<void(int)>& beforeQuestion = nullptr)
    {
        std::string scoreLine;
        // The page is set before ShowModal, because the WhenShown steps run only once the modal
        // loop has started.
        Form2->PageControl1->SetPageIndex(2);
        WhenShown([&] {
            // Stops early once Button2 is disabled, so a test that ended or never started is not
            // clicked further.
            for (int n = 1; n <= QuestionsPerTest && Form2->Button2->Enabled(); ++n) {
                // Called while question n is on screen, before it is answered; at n == 2 the file
                // has already been opened for question 1.
                if (beforeQuestion)
                    beforeQuestion(n);
                ClickOn(Form2->Button2->Widget());
            }
            // Read inside the callback, before WhenShown closes Form2.
            scoreLine = Form2->Label2->Caption();
        });
        Form2->ShowModal();
        return scoreLine;
    }
};

}

TEST_F(Faults, AFileDeletedDuringATestGoesOnBeingRead)
{
    folder.Write("Zyx_vopr.txt", ToCp1251(QuestionFileText(NumberedQuestions(Key))));
    std::vector<std::string> lines;
    // Removed while question 2 shows; the remaining questions still come from the file opened
    // earlier, so question 15 appears and the score is 5.
    std::string scoreLine = TakeTest([&](int n) {
        if (n == 2)
            std::filesystem::remove(QuestionPath());
        lines.push_back(Form2->Label1->Caption());
    });
    EXPECT_EQ(lines.back(), " Вопрос №15. Вопрос номер 15?");
    EXPECT_EQ(scoreLine, "Вы набрали 5 баллов.");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Faults, AFileTruncatedDuringATestReadsAsEmptyFromWhereItEnds)
{
    // Long questions make the file larger than what is read ahead, so the truncation is seen.
    std::vector<Question> questions = NumberedQuestions(Key);
    for (Question& q : questions)
        q.text += std::string(20000, 'x');
    folder.Write("Zyx_vopr.txt", QuestionFileText(questions));
    std::string last;
    std::string scoreLine = TakeTest([&](int n) {
        if (n == 2) {
            // An ASSERT failing here only returns from the lambda, and the test goes on clicking.
            ASSERT_EQ(truncate(QuestionPath().c_str(), 0), 0);
        }
        last = Form2->Label1->Caption();
    });
    // After the truncation the rest reads as empty, so question 15 shows only its numbered prefix.
    EXPECT_EQ(last, " Вопрос №15. ");
    EXPECT_TRUE(scoreLine.starts_with("Вы набрали ")) << scoreLine;
    EXPECT_TRUE(errors.empty());
}

TEST_F(Faults, AFileReplacedByAFolderBetweenTwoTestsIsDeniedAndTheProgramGoesOn)
{
    // A first run on the sample file gives no errors, so every message afterwards comes from the
    // folder.
    TakeTest();
    ASSERT_TRUE(errors.empty());
    std::filesystem::remove(QuestionPath());
    std::filesystem::create_directory(QuestionPath());
    TakeTest();
    // At least three messages: the denial first, then the two I/O errors checked below, with 103
    // as the last.
    ASSERT_GE(errors.size(), 3u);
    EXPECT_EQ(errors.front(), "File access denied.");
    EXPECT_EQ(errors[1], "I/O error 104.");
    EXPECT_EQ(errors.back(), "I/O error 103.");
}

TEST_F(Faults, AFileWriteLockedByAnotherProcessCannotBeOpened)
{
    // ready tells the parent that the lock is taken; release keeps the child holding it until the
    // test is over.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    // The child leaves by _exit, so it runs none of the parent's test or Qt teardown on its
    // copies.
    if (child == 0) {
        int fd = open(QuestionPath().c_str(), O_RDWR);
        // A zeroed flock with l_len 0 write-locks the whole file from its start; an F_OFD_SETLK
        // lock belongs to the open file description, and the child reports 'y' or 'n'.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char byte = fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
        // Exit status 2 if either pipe fails; otherwise the child holds the lock until the parent
        // sends its byte.
        if (write(ready[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1)
            _exit(2);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    // Without the lock the test would check nothing.
    ASSERT_EQ(locked, 'y');
    TakeTest();
    char go = 'g';
    // Released only after the test, so the lock was held the whole time.
    ASSERT_EQ(write(release[1], &go, 1), 1);
    waitpid(child, nullptr, 0);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "I/O error 32.");
    EXPECT_EQ(errors.back(), "I/O error 103.");
    // Once the other process has let go, the next test opens the file.
    errors.clear();
    // The child has exited and its lock is gone, so this run must be free of errors.
    TakeTest();
    EXPECT_TRUE(errors.empty());
}

TEST_F(Faults, AFileTheUserMayNotReadIsDenied)
{
    // The tests may run as root, who reads everything: the test start is made as another user.
    ASSERT_EQ(chmod(QuestionPath().c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    pid_t child = fork();
    if (child == 0) {
        // Only the superuser changes identity; status 100 tells a failed switch apart from an
        // error code.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        try {
            // Exit status 0 if the test starts, else the EInOutError code.
            StartTest();
        } catch (const EInOutError& error) {
            _exit(error.ErrorCode());
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 5, which InOutErrorMessage turns into "File access denied".
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_EQ(InOutErrorMessage(5), "File access denied");
}

TEST_F(Faults, NulBytesAndBinaryAreShownAsTextWithoutACrash)
{
    std::string bytes;
    // A fixed seed gives the same pseudo-random bytes on every run; each byte is taken from the
    // high bits of the state.
    unsigned state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    // The length is given because the bytes hold NULs: the question line carries NULs after "?",
    // and a right option follows before the random bytes.
    bytes.insert(0, std::string("?\0\0question\0\r\n+\0\r\n", 19));
    folder.Write("Zyx_vopr.txt", bytes);
    std::string first;
    std::string scoreLine = TakeTest([&](int n) {
        if (n == 1)
            first = Form2->Label1->Caption();
    });
    // The caption holds the 11 bytes after "?", NULs included.
    EXPECT_EQ(first, std::string(" Вопрос №1. ") + std::string("\0\0question\0", 11));
    EXPECT_TRUE(scoreLine.starts_with("Вы набрали ")) << scoreLine;
    EXPECT_TRUE(errors.empty());
}

TEST_F(Faults, AFifoWithoutAWriterDoesNotHangTheWindow)
{
    std::filesystem::remove(QuestionPath());
    // A FIFO with no writer: an ordinary open for reading would block.
    ASSERT_EQ(mkfifo(QuestionPath().c_str(), 0644), 0);
    // TakeTest returning at all shows the window did not hang; the denial is the first message.
    TakeTest();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "File access denied.");
    EXPECT_FALSE(Form2->Showing());
}

TEST_F(Faults, AFileOfOneHugeLineStartsTheTestAndShowsTheBeginningOfTheQuestion)
{
    // 200 MB of one line: the question. The reader takes it whole, the label shows its beginning.
    const size_t size = 200u << 20;
    {
        // The inner block frees the 200 MB string before the window runs.
        std::string line = "?" + std::string(size - 1, 'x');
        folder.Write("Zyx_vopr.txt", line);
    }
    std::string shown;
    size_t captionSize = 0;
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([&] {
        // The first 20 UTF-16 units: the 12 characters of " Вопрос №1. " and 8 x's.
        shown = static_cast<QLabel*>(Form2->Label1->Widget())->text().left(20).toStdString();
        captionSize = Form2->Label1->Caption().size();
        // Clicks Button2 all 15 times, whether or not it is enabled.
        for (int n = 1; n <= QuestionsPerTest; ++n)
            ClickOn(Form2->Button2->Widget());
    });
    Form2->ShowModal();
    EXPECT_EQ(shown, " Вопрос №1. xxxxxxxx");
    // Byte length: the UTF-8 prefix plus every x, i.e. the whole line but its "?".
    EXPECT_EQ(captionSize, std::string(" Вопрос №1. ").size() + size - 1);
    EXPECT_EQ(QuestionText.size(), 0u);
    // 0 points.
    EXPECT_EQ(Form2->Label2->Caption(), "Вы набрали 0 баллов.");
    EXPECT_TRUE(errors.empty());
}
