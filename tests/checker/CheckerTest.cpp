// SPDX-License-Identifier: GPL-3.0-or-later
// The checker's parts inside one process: its Russian word forms, the questions it reads against
// what the real course window shows, and the preview.

#include "checker/Measure.h"
#include "checker/Report.h"
#include "checker/Rules.h"
#include "checker/Preview.h"
#include "tests/support/CheckerSupport.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace tests;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Word forms and summaries

TEST(CheckerWords, RussianPluralForms)
{
    // The counts cover each rule of the forms: a last digit of 1 takes the first form and 2 to 4
    // the second, except when the last two digits are 11 to 14; everything else takes the third.
    // 111 and 112 show that only the last two digits decide, and that 101 and 122 follow their
    // last digit.
    const struct {
        long long count;
        const char* errors;
        const char* warnings;
    } cases[] = {
        { 0, "0 ошибок", "0 предупреждений" },
        { 1, "1 ошибка", "1 предупреждение" },
        { 2, "2 ошибки", "2 предупреждения" },
        { 4, "4 ошибки", "4 предупреждения" },
        { 5, "5 ошибок", "5 предупреждений" },
        { 11, "11 ошибок", "11 предупреждений" },
        { 12, "12 ошибок", "12 предупреждений" },
        { 14, "14 ошибок", "14 предупреждений" },
        { 21, "21 ошибка", "21 предупреждение" },
        { 22, "22 ошибки", "22 предупреждения" },
        { 25, "25 ошибок", "25 предупреждений" },
        { 101, "101 ошибка", "101 предупреждение" },
        { 111, "111 ошибок", "111 предупреждений" },
        { 112, "112 ошибок", "112 предупреждений" },
        { 122, "122 ошибки", "122 предупреждения" },
    };
    for (const auto& c : cases) {
        // CountOf takes the count, then the forms for one, for a few and for many.
        EXPECT_EQ(checker::CountOf(c.count, "ошибка", "ошибки", "ошибок"), c.errors);
        EXPECT_EQ(checker::CountOf(c.count, "предупреждение", "предупреждения", "предупреждений"), c.warnings);
    }
}

TEST(CheckerWords, SummaryLines)
{
    // With no errors and no warnings the summary names the file; otherwise it gives both counts,
    // and its ending depends on whether there are errors: 2 and 1 asks for the errors to be fixed,
    // 0 and 5 only for the warnings to be checked.
    EXPECT_EQ(checker::SummaryLine("f.txt", 0, 0), "Файл f.txt готов к тесту: ошибок и предупреждений нет.");
    EXPECT_EQ(checker::SummaryLine("f.txt", 2, 1),
        "Итого: 2 ошибки, 1 предупреждение. Исправьте ошибки, иначе тест пройдёт неправильно.");
    EXPECT_EQ(checker::SummaryLine("f.txt", 0, 5), "Итого: 0 ошибок, 5 предупреждений. Тест пройдёт, но проверьте предупреждения.");
    // The fields are line, column, severity and text; column 0 prints no column, giving "f.txt:7:"
    // where column 3 gives "f.txt:7:3:".
    EXPECT_EQ(checker::FormatDiagnostic("f.txt", { 7, 0, checker::Severity::Error, "текст" }), "f.txt:7: ошибка: текст");
    EXPECT_EQ(checker::FormatDiagnostic("f.txt", { 7, 3, checker::Severity::Warning, "текст" }),
        "f.txt:7:3: предупреждение: текст");
}

// ---------------------------------------------------------------------------------------------
// What the checker reads is what the course window shows

std::string ReadFile(const std::string& path)
{
    // Binary mode, so CR LF and the encoding's bytes reach the string unchanged.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Question files of every kind: the sample in each encoding, files with faults, and the reader's
// fuzz corpus.
std::vector<std::pair<std::string, std::string>> Fixtures()
{
    const std::string utf8 = Convert(SampleBytes(), "CP1251", "UTF-8");
    std::vector<std::pair<std::string, std::string>> files = {
        { "sample", SampleBytes() },
        { "sample UTF-8", utf8 },
        { "sample UTF-16 LE", ToUtf16WithMark(utf8, true) },
        { "sample UTF-16 BE", ToUtf16WithMark(utf8, false) },
        { "empty", "" },
        { "short", std::string(SampleBytes()).substr(0, 700) },
    };
    std::vector<std::string> shifted = SampleLines();
    shifted.insert(shifted.begin() + 6, "");
    files.push_back({ "shifted", Cp1251File(shifted) });
    std::vector<std::string> unmarked = SampleLines();
    for (std::string& line : unmarked)
        line[0] = ' ';
    files.push_back({ "no markers", Cp1251File(unmarked) });
    // Every file of the fuzz corpus under SOURCE_DIR is added as a fixture too.
    for (const auto& entry : fs::directory_iterator(std::string(SOURCE_DIR) + "/fuzz/corpus/question_file"))
        files.push_back({ "corpus " + entry.path().filename().string(), ReadFile(entry.path()) });
    return files;
}

class CheckerMatchesProgram : public ProgramWindows {};

TEST_F(CheckerMatchesProgram, TheQuestionsAndOptionsAreWhatTheCourseWindowShows)
{
    for (const auto& [name, bytes] : Fixtures()) {
        SCOPED_TRACE(name);
        folder.Write("Zyx_vopr.txt", bytes);
        std::vector<quiz::Question> questions;
        // Both readers return 0 on success; for every fixture, the empty file included, the shown
        // questions must number 15.
        ASSERT_EQ(checker::ReadShownQuestions("Zyx_vopr.txt", questions), 0);
        ASSERT_EQ(questions.size(), 15u);
        checker::FileLines file;
        ASSERT_EQ(checker::ReadFileLines("Zyx_vopr.txt", file), 0);

        // The real course window, on its test page, taken through the whole test with "Дальше".
        std::vector<std::array<std::string, 4>> shown;
        // Page 2 is the test page.
        Form2->PageControl1->SetPageIndex(2);
        // Once the window is shown, the callback records the label and the three option captions,
        // then clicks Button2 ("Дальше"), fifteen times.
        WhenShown([&] {
            for (int n = 1; n <= 15; ++n) {
                shown.push_back({ Form2->Label1->Caption(), Form2->RadioButton1->Caption(),
                    Form2->RadioButton2->Caption(), Form2->RadioButton3->Caption() });
                ClickOn(QtWidget(Form2->Button2));
            }
        });
        Form2->ShowModal();
        // The message after << is built only when the expectation fails, so errors.front() is read
        // only when errors is not empty.
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(shown.size(), 15u);
        for (int n = 1; n <= 15; ++n) {
            SCOPED_TRACE(n);
            const quiz::Question& q = questions[n - 1];
            // The label adds " Вопрос №n. " before the question's text.
            EXPECT_EQ(shown[n - 1][0], " Вопрос №" + std::to_string(n) + ". " + q.text);
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(shown[n - 1][k], q.options[k - 1]);
            // The lines the checks judge are the same lines, markers and all.
            for (int k = 0; k < 4; ++k) {
                const std::size_t index = static_cast<std::size_t>((n - 1) * 4 + k);
                // Lines beyond a short file count as empty text.
                const std::string text = index < file.lines.size() ? platform::CopyFrom(file.lines[index].text, 2) : "";
                EXPECT_EQ(text, k == 0 ? q.text : q.options[k - 1]) << "line " << index + 1;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The preview

class CheckerPreview : public ProgramWindows {
protected:
    // The rectangle of a control in the course window's client area, as drawn.
    QRect Area(platform::TControl* control)
    {
        QWidget* widget = QtWidget(control);
        // mapTo moves the widget's origin into the course window's coordinates, the same ones the
        // pictures use.
        return QRect(widget->mapTo(QtWidget(Form2), QPoint(0, 0)), widget->size());
    }

    // Counts the pixels with a gray level below 110 on the 0–255 scale; QRect's right and bottom
    // are inclusive, so the loops run up to them.
    static int DarkPixels(const QImage& image, const QRect& area)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 110)
                    ++count;
            }
        }
        return count;
    }
};

TEST_F(CheckerPreview, FifteenPicturesOfTheTestPageWithTheRightOptionSelected)
{
    folder.Write("Zyx_vopr.txt", SampleBytes());
    const CheckerRun run = RunChecker({ "--preview", "вид", "Zyx_vopr.txt" }, folder.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");

    std::vector<std::string> names;
    // The checker creates the folder вид; its names are sorted so that the n-th one can be
    // compared with PreviewName(n).
    for (const auto& entry : fs::directory_iterator(folder.Path() + "/вид"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 15u);
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(names[n - 1], checker::PreviewName(n));

    std::vector<quiz::Question> questions;
    ASSERT_EQ(checker::ReadShownQuestions("Zyx_vopr.txt", questions), 0);
    // Where the controls stand in the window, once it has been laid out as for a picture.
    checker::ShowOnTestPage(*Form2, questions[0], 1);
    ASSERT_FALSE(Form2->ClientAreaPng().empty());
    const QRect question = Area(Form2->Label1);
    const QRect scoreLine = Area(Form2->Label2);
    platform::TRadioButton* buttons[3] = { Form2->RadioButton1, Form2->RadioButton2, Form2->RadioButton3 };

    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        QImage picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(folder.Path() + "/вид/" + checker::PreviewName(n)), "PNG"));
        EXPECT_EQ(picture.width(), Form2->ClientWidth());
        EXPECT_EQ(picture.height(), Form2->ClientHeight());
        // More than 100 dark pixels means the question's text was drawn; the score line must stay
        // blank.
        EXPECT_GT(DarkPixels(picture, question), 100) << "the question area is blank";
        EXPECT_EQ(DarkPixels(picture, scoreLine), 0) << "the score line shows something";
        // The right option's indicator has the dot; the others have none.
        int dots[3];
        for (int k = 0; k < 3; ++k) {
            const QRect area = Area(buttons[k]);
            // Only the left 16 pixels of each option, where its indicator is, are counted.
            dots[k] = DarkPixels(picture, QRect(area.left(), area.top(), 16, area.height()));
        }
        const int right = questions[n - 1].right;
        // right is 1-based, so it must be at least 1 for right - 1 to be a valid index.
        ASSERT_GE(right, 1);
        for (int k = 0; k < 3; ++k) {
            if (k != right - 1) {
                EXPECT_GT(dots[right - 1], dots[k]) << "option " << right << " is not the selected one";
            }
        }
    }
}

TEST_F(CheckerPreview, NeverWritesThroughALinkOrOutsideItsFolder)
{
    folder.Write("Zyx_vopr.txt", SampleBytes());
    folder.Write("outside.txt", "keep me");
    fs::create_directory(folder.Path() + "/pictures");
    // One link points at an existing file outside the folder and the other at a file that does not
    // exist.
    fs::create_symlink(folder.Path() + "/outside.txt", folder.Path() + "/pictures/question-01.png");
    fs::create_symlink(folder.Path() + "/missing.txt", folder.Path() + "/pictures/question-02.png");
    // With no file named, the checker uses Zyx_vopr.txt.
    const CheckerRun run = RunChecker({ "--preview", "pictures" }, folder.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder.Path() + "/outside.txt"), "keep me");
    EXPECT_FALSE(fs::exists(folder.Path() + "/missing.txt"));
    EXPECT_FALSE(fs::is_symlink(folder.Path() + "/pictures/question-01.png"));
    // The first 8 bytes are the PNG signature, so a real picture took the link's place.
    EXPECT_EQ(ReadFile(folder.Path() + "/pictures/question-01.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
    std::vector<std::string> everything;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
        everything.push_back(fs::relative(entry.path(), folder.Path()).string());
    // 3 + 15 = 18 entries in all, so nothing else was left anywhere under the folder.
    EXPECT_EQ(everything.size(), 3u + 15u) << "Zyx_vopr.txt, outside.txt, pictures/ and its 15 pictures";
}

TEST_F(CheckerPreview, AFileWithErrorsIsDrawnTooAndAFolderInTheWayIsReported)
{
    std::vector<std::string> lines = SampleLines();
    // Ten lines leave most questions missing, so the status is 1.
    lines.resize(10);
    folder.Write("short.txt", Cp1251File(lines));
    const CheckerRun run = RunChecker({ "--preview", "p", "short.txt" }, folder.Path());
    EXPECT_EQ(run.status, 1);
    // The last of the 15 pictures is still written for the faulty file.
    EXPECT_TRUE(fs::exists(folder.Path() + "/p/question-15.png"));

    // A folder where a picture should go is not removed: the run says so and ends with status 2.
    fs::create_directories(folder.Path() + "/q/question-01.png");
    const CheckerRun blocked = RunChecker({ "--preview", "q", "short.txt" }, folder.Path());
    // The message names the preview folder and then the picture in the way.
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(blocked.err.rfind("pascal-loops-check: q: question-01.png: ", 0), 0u) << blocked.err;
    EXPECT_TRUE(fs::is_directory(folder.Path() + "/q/question-01.png"));

    // The folder's own folder must exist: only the folder itself is made.
    const CheckerRun deep = RunChecker({ "--preview", "x/y", "short.txt" }, folder.Path());
    // x does not exist, so x/y cannot be made; status 2, and x is not created.
    EXPECT_EQ(deep.status, 2);
    EXPECT_FALSE(fs::exists(folder.Path() + "/x"));
}

}
