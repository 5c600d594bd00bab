// SPDX-License-Identifier: GPL-3.0-or-later
// The clean copy of a question file: the same lines in Windows-1251 or UTF-8 from whatever the
// teacher's editor saved, and the copy written to disk without ever harming another file.

#include "checker/Report.h"
#include "checker/Convert.h"
#include "checker/Measure.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/checker/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using checker::OutputEncoding;
using checker::WriteStatus;

using tests::ReadBytes;

// The text in the encoding, with the few signs it lacks spelt as the converter spells them.
std::string Encode(const std::string& utf8, const char* encoding)
{
    // iconv is asked to transliterate, so a character the encoding lacks is spelt with look-alikes
    // instead of stopping the conversion.
    return tests::Convert(utf8, "UTF-8", (std::string(encoding) + "//TRANSLIT").c_str());
}

checker::CleanCopy CleanCopyOf(const std::string& bytes, OutputEncoding output)
{
    // The encoding is recognised from the same bytes, so each test covers recognising the encoding
    // and making the copy together.
    return checker::MakeCleanCopy(bytes, checker::RecogniseEncoding(bytes), output);
}

TEST(Convert, EverySavedFormOfTheSampleGivesTheSampleBack)
{
    // SOURCE_DIR is given at build time; the sample file there is the reference in Windows-1251
    // with CR LF.
    const std::string sample = ReadBytes(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt");
    const std::string utf8 = tests::FromCp1251(sample);
    std::string lf = utf8;
    // `lf` is the UTF-8 text with every CR removed, that is, with LF line ends.
    std::erase(lf, '\r');
    std::string crOnly = lf;
    // Each LF becomes a CR, giving lines ended by a CR alone.
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        std::istringstream in(lf);
        // getline splits on LF and drops it, so `lines` holds the sample's lines without their
        // ends.
        for (std::string line; std::getline(in, line);)
            split.push_back(line);
        return split;
    }();
    struct Form {
        std::string name;
        std::string bytes;
        std::string utf8; // the copy in UTF-8; in Windows-1251 it is the same text
    };
    // Every form expects the UTF-8 text with CR LF, so LF and CR-alone ends must come back as CR
    // LF.
    std::vector<Form> forms = {
        { "Windows-1251", sample, utf8 },
        { "UTF-8", utf8, utf8 },
        { "UTF-8 with LF", lf, utf8 },
        { "UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, utf8 },
        { "UTF-16 LE", tests::ToUtf16WithMark(utf8, true), utf8 },
        { "UTF-16 BE", tests::ToUtf16WithMark(utf8, false), utf8 },
        { "UTF-16 LE without its mark", tests::ToUtf16WithMark(utf8, true).substr(2), utf8 },
        { "UTF-16 BE without its mark", tests::ToUtf16WithMark(utf8, false).substr(2), utf8 },
        { "CR alone", tests::ToCp1251(crOnly), utf8 },
    };
    // For an old encoding the expected text is what its bytes decode to, since transliteration may
    // already have changed some characters.
    for (const char* encoding : { "KOI8-R", "CP866", "ISO-8859-5", "MACCYRILLIC" }) {
        const std::string bytes = Encode(utf8, encoding);
        forms.push_back({ encoding, bytes, tests::Convert(bytes, encoding, "UTF-8") });
    }
    // The nine fixed forms take indices 0 to 8, so index 9 is the KOI8-R form pushed first by the
    // loop.
    const std::string koi8 = forms[9].utf8;
    std::string koi8CrOnly = koi8;
    std::erase(koi8CrOnly, '\n');
    // The KOI8-R text with CR-alone ends, whose copy is expected with CR LF.
    forms.push_back({ "CR alone, KOI8-R", Encode(koi8CrOnly, "KOI8-R"), koi8 });
    std::string mixed; // the first eight blocks in Windows-1251, the rest in KOI8-R
    std::string mixedUtf8;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // 32 lines are the first eight blocks of four lines; each line is encoded on its own and
        // gets CR LF after.
        const std::string bytes = Encode(lines[i], i < 32 ? "CP1251" : "KOI8-R");
        mixed += bytes + "\r\n";
        mixedUtf8 += tests::Convert(bytes, i < 32 ? "CP1251" : "KOI8-R", "UTF-8") + "\r\n";
    }
    forms.push_back({ "Windows-1251 and KOI8-R blocks", mixed, mixedUtf8 });
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const checker::CleanCopy cp1251 = CleanCopyOf(form.bytes, OutputEncoding::Windows1251);
        EXPECT_TRUE(cp1251.Usable());
        // The copy in Windows-1251 is the expected text in that encoding; its UTF-8 copy is
        // compared to form.utf8 itself.
        EXPECT_EQ(cp1251.bytes, tests::ToCp1251(form.utf8));
        const checker::CleanCopy copy = CleanCopyOf(form.bytes, OutputEncoding::Utf8);
        EXPECT_TRUE(copy.Usable());
        EXPECT_EQ(copy.bytes, form.utf8);
    }
    // Encoding the decoded sample again gives the sample file back, so the expectations above are
    // exact.
    EXPECT_EQ(tests::ToCp1251(utf8), sample) << "the sample itself comes back byte for byte";
}

TEST(Convert, NothingElseChanges)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string cp1251; // the copy in Windows-1251
    };
    // Each case's copy must keep the input's text as it is, changing only the encoding and the
    // line ends.
    const std::vector<Case> cases = {
        { "a last line without its end", tests::ToCp1251("?Вопрос\r\n+да"), tests::ToCp1251("?Вопрос\r\n+да") },
        { "blanks and empty lines", tests::ToCp1251("? Вопрос  \r\n\r\n+ да\t\r\n"), tests::ToCp1251("? Вопрос  \r\n\r\n+ да\t\r\n") },
        { "lines after the test", tests::ToCp1251(std::string(60, '\n') + "лишнее\n"),
            tests::ToCp1251([] {
                std::string text;
                for (int i = 0; i < 60; ++i)
                    text += "\r\n";
                return text + "лишнее\r\n";
            }()) },
        { "the byte Windows-1251 leaves unassigned", std::string("?a\x98\xE0\r\n"), std::string("?a\x98\xE0\r\n") },
        { "an empty file", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const checker::CleanCopy copy = CleanCopyOf(c.bytes, OutputEncoding::Windows1251);
        EXPECT_TRUE(copy.Usable());
        EXPECT_EQ(copy.bytes, c.cp1251);
    }
}

TEST(Convert, ACharacterWindows1251LacksIsNamedUnlessTheCopyIsInUtf8)
{
    // ∑ and the emoji have no byte in Windows-1251; the control character \x01 is not counted as a
    // problem.
    const std::string bytes = "?Сумма ∑ и 😀\r\n+да\r\n-нет \x01\r\n";
    const checker::CleanCopy copy = CleanCopyOf(bytes, OutputEncoding::Windows1251);
    ASSERT_EQ(copy.problems.size(), 2u);
    EXPECT_EQ(copy.problems[0].line, 1);
    // Columns count characters, not bytes: "?", the five letters of "Сумма" and the blank take
    // columns 1 to 7, so ∑ is column 8.
    EXPECT_EQ(copy.problems[0].column, 8);
    EXPECT_EQ(copy.problems[0].character, U'∑');
    EXPECT_NE(copy.problems[0].text.find("«∑» (U+2211)"), std::string::npos) << copy.problems[0].text;
    // Then a blank, "и" and a blank take columns 9 to 11, so the emoji is column 12, counted once
    // although it lies outside the first 65536 code points.
    EXPECT_EQ(copy.problems[1].column, 12);
    EXPECT_NE(copy.problems[1].text.find("U+1F600"), std::string::npos);
    // A copy with problems is not usable, and the checker writes nothing from it.
    EXPECT_FALSE(copy.Usable());
    const checker::CleanCopy utf8 = CleanCopyOf(bytes, OutputEncoding::Utf8);
    EXPECT_TRUE(utf8.Usable());
    // In UTF-8 every character can be written, so the copy is the input byte for byte.
    EXPECT_EQ(utf8.bytes, bytes);
}

class ConvertSafeWrite : public testing::Test {
protected:
    tests::ScratchFolder folder;

    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    // The names in the folder, sorted, so a test can check that no extra or temporary file was
    // left.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ConvertSafeWrite, ANewFileIsWrittenAndNothingElseIsLeft)
{
    folder.Write("input.txt", "old");
    // The arguments are the output, its bytes, the input the copy was made from, and whether an
    // existing output may be replaced.
    const checker::WriteOutcome outcome = checker::WriteFileSafely(Path("copy.txt"), "new text", Path("input.txt"), false);
    EXPECT_EQ(outcome.status, WriteStatus::Written);
    EXPECT_TRUE(outcome.Reason("copy.txt").empty());
    EXPECT_EQ(ReadBytes(Path("copy.txt")), "new text");
    EXPECT_EQ(Names(), (std::vector<std::string> { "copy.txt", "input.txt" }));
    // A name without a folder is taken in the current one.
    EXPECT_EQ(checker::WriteFileSafely("plain.txt", "x", "", false).status, WriteStatus::Written);
    EXPECT_EQ(ReadBytes(Path("plain.txt")), "x");
}

TEST_F(ConvertSafeWrite, AnExistingFileIsReplacedOnlyWhenAskedAndThenAtOnce)
{
    folder.Write("copy.txt", "old");
    chmod(Path("copy.txt").c_str(), 0640);
    // A second hard link keeps the old file reachable under another name, so the test can see
    // whether it was written in place.
    ASSERT_EQ(link(Path("copy.txt").c_str(), Path("other-name.txt").c_str()), 0);
    checker::WriteOutcome outcome = checker::WriteFileSafely(Path("copy.txt"), "new", "", false);
    // Without replace, an existing output is refused and its bytes are left as they were.
    EXPECT_EQ(outcome.status, WriteStatus::OutputExists);
    EXPECT_NE(outcome.Reason("copy.txt").find("уже есть: чтобы заменить его, добавьте --force"), std::string::npos);
    EXPECT_EQ(ReadBytes(Path("copy.txt")), "old");

    struct stat before {};
    stat(Path("copy.txt").c_str(), &before);
    outcome = checker::WriteFileSafely(Path("copy.txt"), "new", "", true);
    EXPECT_EQ(outcome.status, WriteStatus::Written);
    EXPECT_EQ(ReadBytes(Path("copy.txt")), "new");
    struct stat after {};
    stat(Path("copy.txt").c_str(), &after);
    // A new file took the name at once: the old one is untouched under its other name.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(Path("other-name.txt")), "old");
    // The new file keeps the old file's permission bits, 0640.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), (std::vector<std::string> { "copy.txt", "other-name.txt" }));
}

TEST_F(ConvertSafeWrite, TheInputALinkAndWhatIsNoFileAreRefusedEvenWhenReplacing)
{
    folder.Write("input.txt", "input");
    folder.Write("target.txt", "target");
    ASSERT_EQ(symlink(Path("target.txt").c_str(), Path("link.txt").c_str()), 0);
    ASSERT_EQ(symlink(Path("nowhere.txt").c_str(), Path("dangling.txt").c_str()), 0);
    // hard.txt is a second name for input.txt, the same file under another path.
    ASSERT_EQ(link(Path("input.txt").c_str(), Path("hard.txt").c_str()), 0);
    fs::create_directory(Path("folder"));
    struct Case {
        const char* name;
        std::string output;
        WriteStatus status;
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "the input itself", Path("input.txt"), WriteStatus::OutputIsInput, "сам проверяемый файл" },
        { "the input by another path", folder.Path() + "/./folder/../input.txt", WriteStatus::OutputIsInput, "сам проверяемый" },
        { "a hard link to the input", Path("hard.txt"), WriteStatus::OutputIsInput, "сам проверяемый" },
        { "a link to the input", Path("link-to-input.txt"), WriteStatus::OutputIsLink, "символическая ссылка" },
        { "a link to another file", Path("link.txt"), WriteStatus::OutputIsLink, "символическая ссылка" },
        { "a link to nothing", Path("dangling.txt"), WriteStatus::OutputIsLink, "символическая ссылка" },
        { "a folder", Path("folder"), WriteStatus::OutputNotAFile, "не обычный файл" },
        { "a device", "/dev/null", WriteStatus::OutputNotAFile, "не обычный файл" },
        { "a missing folder", Path("missing/copy.txt"), WriteStatus::Failed, "нет такой папки" },
        { "a file for a folder", Path("target.txt/copy.txt"), WriteStatus::Failed, "часть пути — не папка" },
    };
    // Made after the cases are listed, but before the loop runs any of them.
    ASSERT_EQ(symlink(Path("input.txt").c_str(), Path("link-to-input.txt").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal is the same whether or not replacing is allowed.
        for (bool replace : { false, true }) {
            const checker::WriteOutcome outcome = checker::WriteFileSafely(c.output, "copy", Path("input.txt"), replace);
            EXPECT_EQ(outcome.status, c.status);
            EXPECT_NE(outcome.Reason(c.output).find(c.reason), std::string::npos) << outcome.Reason(c.output);
        }
    }
    EXPECT_EQ(ReadBytes(Path("input.txt")), "input");
    EXPECT_EQ(ReadBytes(Path("target.txt")), "target");
    // Nothing was created through the dangling link.
    EXPECT_FALSE(fs::exists(Path("nowhere.txt")));
    EXPECT_EQ(Names(), (std::vector<std::string> { "dangling.txt", "folder", "hard.txt", "input.txt", "link-to-input.txt",
                           "link.txt", "target.txt" }));
}

TEST_F(ConvertSafeWrite, AFolderThatCannotBeWrittenIsAFailureAndLeavesNothing)
{
    fs::create_directory(Path("locked"));
    // 0555 takes write permission away from the folder for every user.
    ASSERT_EQ(chmod(Path("locked").c_str(), 0555), 0);
    // The superuser may write into any folder, so the write is made by a child that has become
    // the user nobody (65534 on Debian) when the tests run as root; the scratch folder lets it in.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Groups are dropped before the gid and the uid, because after setuid the process could no
        // longer change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(200);
        // The write must fail with EACCES and leave nothing in the folder.
        const checker::WriteOutcome outcome = checker::WriteFileSafely(Path("locked/copy.txt"), "copy", "", false);
        if (outcome.status != WriteStatus::Failed)
            _exit(1);
        if (outcome.error != EACCES)
            _exit(2);
        if (outcome.Reason("locked/copy.txt").find("нет прав на запись") == std::string::npos)
            _exit(3);
        // _exit leaves the child without running the parent's exit handlers or flushing its copy
        // of the test's output.
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Only a normal exit gives an exit status to compare; a child killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not a failure, 2: not EACCES, 3: the reason does not say so, 200: "
                                         "the child could not become nobody";
    EXPECT_TRUE(fs::is_empty(Path("locked")));
    // Gives the folder back its write permission after the test.
    chmod(Path("locked").c_str(), 0755);
}

TEST_F(ConvertSafeWrite, TheCopyWrittenReadsAsTheSameTestAsTheSample)
{
    const std::string sample = ReadBytes(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt");
    // The KOI8-R file the copy is made from.
    folder.Write("koi8.txt", tests::Convert(tests::FromCp1251(sample), "UTF-8", "KOI8-R//TRANSLIT"));
    const std::string input = ReadBytes(Path("koi8.txt"));
    const checker::CleanCopy copy = CleanCopyOf(input, OutputEncoding::Windows1251);
    ASSERT_EQ(checker::WriteFileSafely(Path("Zyx_vopr.txt"), copy.bytes, Path("koi8.txt"), false).status, WriteStatus::Written);
    // The reference is the KOI8-R text decoded and then encoded in Windows-1251 by iconv, so it
    // holds the same transliterated characters as the copy.
    folder.Write("sample.txt", tests::ToCp1251(tests::Convert(input, "KOI8-R", "UTF-8")));
    std::vector<quiz::Question> written;
    std::vector<quiz::Question> original;
    // Both files are read with ReadShownQuestions, which returns 0 for each; the copy must give
    // the same questions, options and right answers as the reference.
    ASSERT_EQ(checker::ReadShownQuestions(Path("Zyx_vopr.txt"), written), 0);
    ASSERT_EQ(checker::ReadShownQuestions(Path("sample.txt"), original), 0);
    ASSERT_EQ(written.size(), original.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].text, original[i].text);
        EXPECT_EQ(written[i].options, original[i].options);
        EXPECT_EQ(written[i].right, original[i].right);
    }
}

}
