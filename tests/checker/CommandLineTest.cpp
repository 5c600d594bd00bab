// SPDX-License-Identifier: GPL-3.0-or-later
// The real build/pascal-loops-check on real files: the encodings and line ends the program
// misreads, the rules of a teacher's first file, the clean copy, GIFT and Aiken both ways, and
// the command line that asks for them.

#include "checker/Rules.h"
#include "tests/support/CheckerSupport.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/checker/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace tests;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class CommandLine : public testing::Test {
protected:
    ScratchFolder folder;

    // Joins with a plain "/", so the result points at a file inside the scratch folder; the tests
    // use it to read back what the checker wrote there.
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    // The folder's path goes to RunChecker with the arguments, so the bare names the tests pass,
    // such as "old.txt", are the files folder.Write put in that folder.
    CheckerRun Run(const std::vector<std::string>& arguments) const { return RunChecker(arguments, folder.Path()); }
    // The sample's lines after `change`, written in Windows-1251 with CR LF as `name`.
    void WriteSample(const std::string& name, const std::function<void(std::vector<std::string>&)>& change = {}) const
    {
        std::vector<std::string> lines = SampleLines();
        // An empty std::function tests false here, so WriteSample with no `change` writes the
        // sample's lines untouched.
        if (change)
            change(lines);
        // Cp1251File is given the edited lines, so any inserted or replaced line is encoded and
        // given its line end in the same way as the rest.
        folder.Write(name, Cp1251File(lines));
    }
};

bool Holds(const std::string& text, const std::string& words)
{
    // A plain substring test; an empty `words` always holds, since find of an empty string returns
    // 0.
    return text.find(words) != std::string::npos;
}

// The sample's UTF-8 text encoded by iconv, characters the encoding lacks transliterated.
std::string SampleIn(const char* encoding)
{
    // SampleBytes is in Windows-1251, so it is first turned into UTF-8 and then into the target;
    // the "//TRANSLIT" suffix asks iconv to spell a missing character with look-alikes instead of
    // failing.
    return Convert(Convert(SampleBytes(), "CP1251", "UTF-8"), "UTF-8", (std::string(encoding) + "//TRANSLIT").c_str());
}

// ---------------------------------------------------------------------------------------------
// Encodings and line ends

TEST_F(CommandLine, RussianTextInAnEncodingTheProgramMisreadsIsOneErrorAtLineOne)
{
    // iconvName is what iconv is given, and shownName is how the checker must name the encoding in
    // its message; the two differ for ISO 8859-5 and Mac Cyrillic.
    const struct {
        const char* iconvName;
        const char* shownName;
    } encodings[] = {
        { "KOI8-R", "KOI8-R" },
        { "CP866", "CP866" },
        { "ISO-8859-5", "ISO 8859-5" },
        { "MACCYRILLIC", "Mac Cyrillic" },
    };
    // Every encoding overwrites the same old.txt, so each run sees only the file in that one
    // encoding.
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(encoding.iconvName);
        folder.Write("old.txt", SampleIn(encoding.iconvName));
        const CheckerRun run = Run({ "old.txt" });
        // Status 1 is what an error in the file gives; warnings alone give 0, as the tests below
        // expect, and a bad command line gives 2.
        EXPECT_EQ(run.status, 1);
        const std::vector<Printed> diagnostics = Diagnostics(run);
        // One error, and no warning of mixed encodings besides it.
        ASSERT_EQ(diagnostics.size(), 1u) << run.out;
        EXPECT_EQ(diagnostics[0].line, 1);
        EXPECT_EQ(diagnostics[0].severity, "ошибка");
        EXPECT_TRUE(Holds(diagnostics[0].text, std::string("в кодировке ") + encoding.shownName)) << diagnostics[0].text;
        // The message must quote the first line as it was meant to read, starting with the
        // sample's first question, rather than as the misread bytes look.
        EXPECT_TRUE(Holds(diagnostics[0].text, "вместо «?Сколько раз")) << diagnostics[0].text;
        EXPECT_TRUE(Holds(diagnostics[0].text, "UTF-8 или Windows-1251")) << diagnostics[0].text;
        EXPECT_TRUE(Holds(diagnostics[0].text, "--convert")) << diagnostics[0].text;
    }
}

TEST_F(CommandLine, ABlockInKoi8IsReportedAtItsFirstLineAndNotAsMixedEncodings)
{
    const std::vector<std::string> lines = SampleLines();
    std::string bytes;
    // Every line gets its CR LF before it is encoded, so the line ends are encoded along with the
    // text; both encodings keep those two ASCII bytes as they are.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = lines[i] + "\r\n";
        // Indices 20 to 27 are eight whole lines, that is, two blocks of four lines, question and
        // three options, written in KOI8-R inside an otherwise Windows-1251 file.
        bytes += i >= 20 && i < 28 ? Convert(line, "UTF-8", "KOI8-R//TRANSLIT") : ToCp1251(line);
    }
    folder.Write("block.txt", bytes);
    const CheckerRun run = Run({ "block.txt" });
    EXPECT_EQ(run.status, 1);
    const std::vector<Printed> diagnostics = Diagnostics(run);
    ASSERT_EQ(diagnostics.size(), 1u) << run.out;
    EXPECT_EQ(diagnostics[0].line, 21);
    EXPECT_TRUE(Holds(diagnostics[0].text, "строк 21–28")) << diagnostics[0].text;
    EXPECT_TRUE(Holds(diagnostics[0].text, "KOI8-R")) << diagnostics[0].text;
}

TEST_F(CommandLine, LineEndsOfCrAloneAndUtf16WithoutItsMarkAreErrors)
{
    const std::string sample = SampleBytes();
    std::string crOnly = sample;
    // Removing every LF leaves each line ended by a CR alone.
    crOnly.erase(std::remove(crOnly.begin(), crOnly.end(), '\n'), crOnly.end());
    // The first 30 lines end with CR LF, the rest with CR alone.
    std::string halfCr = sample;
    std::size_t at = 0;
    for (int i = 0; i < 30; ++i)
        at = halfCr.find('\n', at) + 1;
    halfCr.erase(std::remove(halfCr.begin() + static_cast<std::ptrdiff_t>(at), halfCr.end(), '\n'), halfCr.end());
    // Going by the other test, `true` asks for little-endian; substr(2) drops the two-byte byte
    // order mark, so the file is UTF-16 with no mark.
    const std::string utf16 = ToUtf16WithMark(Convert(sample, "CP1251", "UTF-8"), true).substr(2);
    const struct {
        const char* name;
        std::string bytes;
        int line;
        const char* words;
    } cases[] = {
        { "every line end a CR alone", crOnly, 1, "прочтёт весь файл как одну строку" },
        { "the lines from 31 on ended by a CR alone", halfCr, 31, "склеит такие строки в одну" },
        { "UTF-16 without its mark", utf16, 1, "UTF-16 без метки порядка байтов" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("ends.txt", c.bytes);
        const CheckerRun run = Run({ "ends.txt" });
        EXPECT_EQ(run.status, 1);
        const std::vector<Printed> diagnostics = Diagnostics(run);
        // These inputs can yield several diagnostics, so the test looks for the one that holds the
        // case's words instead of asking for exactly one.
        const auto found = std::find_if(diagnostics.begin(), diagnostics.end(),
            [&](const Printed& p) { return Holds(p.text, c.words); });
        // Only the first 3000 characters of the output are shown, to keep a failing run's message
        // short.
        ASSERT_NE(found, diagnostics.end()) << run.out.substr(0, 3000);
        EXPECT_EQ(found->line, c.line);
        EXPECT_EQ(found->severity, "ошибка");
        EXPECT_TRUE(Holds(found->text, "--convert")) << found->text;
    }
}

// ---------------------------------------------------------------------------------------------
// What a teacher's first file gets wrong

TEST_F(CommandLine, MarkersThatAreTextOrWordsDashesAreWarnings)
{
    // Indices 0 to 3 are the first block, question then options, so 4 and 8 are the questions of
    // blocks 2 and 3, and 1 to 3 are options of block 1.
    const struct {
        const char* name;
        std::size_t index; // of the line changed, from 0
        // The "a digit" cases use one line twice: the first checks that the digit itself is named
        // and the second that the student is shown the rest after it.
        const char* line;
        // Counted from 1; a blank after the marker is reported at column 2, on the blank itself,
        // and the other cases at the marker in column 1.
        int column;
        const char* words;
    } cases[] = {
        { "a question starting with a letter", 4, "В каком году появился Паскаль?", 1, "ученик увидит « каком году появился Паскаль?»" },
        { "a question starting with a digit", 8, "2. Кто из них цикл?", 1, "цифры «2»" },
        { "a digit shows the rest", 8, "2. Кто из них цикл?", 1, "«. Кто из них цикл?»" },
        { "a space after the marker", 2, "+ 8 раз", 2, "сдвинутым вправо: « 8 раз»" },
        { "an en dash for the marker", 1, "–7 раз", 1, "тире «–», которое ставит Word" },
        { "an em dash for the marker", 3, "—10 раз", 1, "тире «—», которое ставит Word" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSample("first.txt", [&](auto& lines) { lines[c.index] = c.line; });
        const CheckerRun run = Run({ "first.txt" });
        // Each of these is only a warning, so the file still passes with status 0.
        EXPECT_EQ(run.status, 0) << run.out;
        const std::vector<Printed> diagnostics = Diagnostics(run);
        ASSERT_EQ(diagnostics.size(), 1u) << run.out;
        // The index counts from 0 and diagnostic lines count from 1, hence the +1.
        EXPECT_EQ(diagnostics[0].line, static_cast<int>(c.index) + 1);
        EXPECT_EQ(diagnostics[0].column, c.column);
        EXPECT_EQ(diagnostics[0].severity, "предупреждение");
        EXPECT_TRUE(Holds(diagnostics[0].text, c.words)) << diagnostics[0].text;
    }
}

TEST_F(CommandLine, AnAddedEmptyLineIsItsCauseAndOneLineForTheShift)
{
    const struct {
        const char* name;
        // The lines are inserted in the order listed, so each index is where that empty line ends
        // up after all the insertions; for { 4, 21 } the second index already counts the first
        // empty line.
        std::vector<std::size_t> inserted; // indices of the empty lines, from 0, as they end up
        // Each empty line gives two diagnostics at its own line: the empty line as the cause and
        // the shift it brings to the questions after it.
        std::vector<int> lines;            // the lines of the diagnostics
        const char* shift;                 // the first shift's words
    } cases[] = {
        { "between blocks 3 and 4", { 12 }, { 13, 13 }, "вопросы 4–15 сдвинуты на одну строку" },
        { "inside block 10", { 38 }, { 39, 39 }, "вопросы 10–15 сдвинуты на одну строку" },
        { "two of them", { 4, 21 }, { 5, 5, 22, 22 }, "вопросы 2–15 сдвинуты на одну строку" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSample("shifted.txt", [&](auto& lines) {
            for (std::size_t index : c.inserted)
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), "");
        });
        const CheckerRun run = Run({ "shifted.txt" });
        EXPECT_EQ(run.status, 1);
        const std::vector<Printed> diagnostics = Diagnostics(run);
        ASSERT_EQ(diagnostics.size(), c.lines.size()) << run.out;
        for (std::size_t i = 0; i < diagnostics.size(); ++i) {
            EXPECT_EQ(diagnostics[i].line, c.lines[i]);
            EXPECT_EQ(diagnostics[i].severity, "ошибка");
        }
        // diagnostics[0] is always the cause and diagnostics[1] the first shift; with two empty
        // lines only the first pair is checked in words.
        EXPECT_TRUE(Holds(diagnostics[0].text, "пустая строка")) << diagnostics[0].text;
        EXPECT_TRUE(Holds(diagnostics[1].text, c.shift)) << diagnostics[1].text;
        EXPECT_TRUE(Holds(diagnostics[1].text, "--all")) << diagnostics[1].text;
        // --all shows everything that follows from the shift as well.
        const CheckerRun all = Run({ "--all", "shifted.txt" });
        // Without the short summary of the shift, --all reports the errors the shift brings to
        // every later line, more than five beyond the shortened list, and it never prints that
        // summary.
        EXPECT_GT(Diagnostics(all).size(), diagnostics.size() + 5) << all.out;
        EXPECT_FALSE(Holds(all.out, "сдвинуты на одну строку"));
    }
}

TEST_F(CommandLine, AnEmptyLineInPlaceOfALineIsNotTakenForAShift)
{
    WriteSample("replaced.txt", [](auto& lines) { lines[21] = ""; });
    const CheckerRun run = Run({ "replaced.txt" });
    EXPECT_EQ(run.status, 1);
    const std::vector<Printed> diagnostics = Diagnostics(run);
    EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(),
        [](const Printed& p) { return p.line == 22 && Holds(p.text, "пустая строка"); }))
        << run.out;
    EXPECT_FALSE(Holds(run.out, "сдвинуты на одну строку"));
}

TEST_F(CommandLine, ANameNearZyxVoprIsNotReadyAndIsNamedWhenZyxVoprIsMissing)
{
    // Each name differs from Zyx_vopr.txt only in letter case or by an added .txt, the cases
    // IsNearQuestionFileName counts as near.
    for (const char* name : { "zyx_vopr.txt", "ZYX_VOPR.TXT", "Zyx_vopr.txt.txt", "zyx_vopr.txt.TXT" }) {
        SCOPED_TRACE(name);
        // A fresh folder for each name, so the run with no arguments finds only this name and no
        // file from an earlier round.
        ScratchFolder own;
        own.Write(name, SampleBytes());
        // The program will not open it: the file is not ready, and the summary says what to rename.
        const CheckerRun run = RunChecker({ name }, own.Path());
        EXPECT_EQ(run.status, 1);
        const std::vector<Printed> diagnostics = Diagnostics(run);
        ASSERT_EQ(diagnostics.size(), 1u) << run.out;
        EXPECT_EQ(diagnostics[0].severity, "ошибка");
        EXPECT_TRUE(Holds(diagnostics[0].text, "Переименуйте файл в «Zyx_vopr.txt»")) << diagnostics[0].text;
        // The summary is the last line of output, and it names both the file as it is and the name
        // to give it.
        EXPECT_EQ(run.outLines.back(), "Итого: 1 ошибка, 0 предупреждений. Файл "s + name
                + " не готов к тесту: программа ищет «Zyx_vopr.txt» и его не найдёт. Переименуйте его в «Zyx_vopr.txt».");
        // With no file named, the checker looks for Zyx_vopr.txt; not finding it is a status 2
        // failure whose message, checked as a prefix of stderr, points to the near file.
        const CheckerRun missing = RunChecker({}, own.Path());
        EXPECT_EQ(missing.status, 2);
        EXPECT_EQ(missing.err.rfind("pascal-loops-check: Zyx_vopr.txt: файл не найден; в папке есть файл «"s + name + "»", 0),
            0u)
            << missing.err;
    }
    // Other names are no one's business.
    WriteSample("мой тест.txt");
    // A name that is not near Zyx_vopr.txt gets no word about it, and the unchanged sample gives a
    // single line of output.
    EXPECT_EQ(Run({ "мой тест.txt" }).outLines.size(), 1u);
}

TEST(CommandLineFileName, OnlyACaseOrADoubledExtensionIsNear)
{
    // The exact name is not near, since it is the name itself; any change of letter case and a
    // single extra .txt, in any case, are near; a third .txt, another extension, no extension,
    // another stem and the empty name are not.
    const struct {
        const char* name;
        bool near;
    } cases[] = {
        { "Zyx_vopr.txt", false },
        { "zyx_vopr.txt", true },
        { "ZYX_VOPR.TXT", true },
        { "Zyx_Vopr.txt", true },
        { "Zyx_vopr.txt.txt", true },
        { "zyx_vopr.TXT.txt", true },
        { "Zyx_vopr.txt.txt.txt", false },
        { "Zyx_vopr.txt.bak", false },
        { "Zyx_vopr", false },
        { "Zyx_vopr2.txt", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(checker::IsNearQuestionFileName(c.name), c.near) << c.name;
}

// ---------------------------------------------------------------------------------------------
// The clean copy

TEST_F(CommandLine, TheCleanCopyOfAnOldEncodingIsTheSampleInWindows1251AndIsChecked)
{
    folder.Write("old.txt", SampleIn("KOI8-R"));
    // The expected copy is built from the KOI8-R bytes, not from SampleBytes, because
    // transliteration may already have replaced characters KOI8-R lacks.
    const std::string expected = ToCp1251(Convert(SampleIn("KOI8-R"), "KOI8-R", "UTF-8"));
    // --convert takes the output name first, and the file to read comes last.
    const CheckerRun run = Run({ "--convert", "Zyx_vopr.txt", "old.txt" });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(Path("Zyx_vopr.txt")), expected);
    // Two lines: the report that the copy was written, then the check of that copy, which finds it
    // ready.
    ASSERT_EQ(run.outLines.size(), 2u) << run.out;
    EXPECT_TRUE(Holds(run.outLines[0], "Записан файл Zyx_vopr.txt (Windows-1251")) << run.outLines[0];
    EXPECT_EQ(run.outLines[1], "Файл Zyx_vopr.txt готов к тесту: ошибок и предупреждений нет.");

    // In UTF-8 when asked, lines ended by CR alone mended.
    std::string crOnly = SampleBytes();
    crOnly.erase(std::remove(crOnly.begin(), crOnly.end(), '\n'), crOnly.end());
    folder.Write("mac.txt", crOnly);
    // --convert=NAME is the same option written as one argument; the expected bytes are the UTF-8
    // sample with CR LF, so the CR-alone ends come back as CR LF.
    const CheckerRun utf8 = Run({ "--convert=utf8.txt", "--encoding", "utf-8", "mac.txt" });
    EXPECT_EQ(utf8.status, 0) << utf8.out << utf8.err;
    EXPECT_EQ(ReadBytes(Path("utf8.txt")), Convert(SampleBytes(), "CP1251", "UTF-8"));
}

TEST_F(CommandLine, TheCleanCopyNeverHarmsAFile)
{
    folder.Write("old.txt", SampleIn("CP866"));
    folder.Write("taken.txt", "taken");
    const CheckerRun exists = Run({ "--convert", "taken.txt", "old.txt" });
    // An existing output is refused with status 2, and the message offers --force.
    EXPECT_EQ(exists.status, 2);
    EXPECT_TRUE(Holds(exists.err, "--force")) << exists.err;
    EXPECT_EQ(ReadBytes(Path("taken.txt")), "taken");

    // Even with --force, the output may not be the input itself; the input keeps its bytes.
    const CheckerRun itself = Run({ "--convert", "old.txt", "--force", "old.txt" });
    EXPECT_EQ(itself.status, 2);
    EXPECT_EQ(ReadBytes(Path("old.txt")), SampleIn("CP866"));

    const CheckerRun forced = Run({ "--convert", "taken.txt", "--force", "old.txt" });
    EXPECT_EQ(forced.status, 0) << forced.out << forced.err;
    // With --force the existing taken.txt is replaced by the Windows-1251 copy of the CP866 text.
    EXPECT_EQ(ReadBytes(Path("taken.txt")), ToCp1251(Convert(SampleIn("CP866"), "CP866", "UTF-8")));

    // A character Windows-1251 lacks is an error that names it, and nothing is written.
    folder.Write("arrow.txt", Convert(SampleBytes(), "CP1251", "UTF-8") + "?Стрелка → вправо\r\n");
    const CheckerRun arrow = Run({ "--convert", "arrow-copy.txt", "arrow.txt" });
    // A character that cannot be written counts as an error in the check, so the status is 1, not
    // 2.
    EXPECT_EQ(arrow.status, 1);
    EXPECT_TRUE(Holds(arrow.out, "«→» (U+2192)")) << arrow.out;
    EXPECT_TRUE(Holds(arrow.out, "arrow-copy.txt не записан")) << arrow.out;
    EXPECT_FALSE(fs::exists(Path("arrow-copy.txt")));
    // The same input written as UTF-8 has no such problem and succeeds.
    EXPECT_EQ(Run({ "--convert", "arrow-copy.txt", "--encoding", "utf-8", "arrow.txt" }).status, 0);
}

TEST_F(CommandLine, TheOutputAndTheInputSwappedAreSaidAndNoForceIsOffered)
{
    WriteSample("Zyx_vopr.txt");
    folder.Write("old.txt", SampleIn("KOI8-R"));
    // Here Zyx_vopr.txt is already a valid question file, so asking to write the copy over it
    // looks like the input and output given the wrong way round.
    const CheckerRun swapped = Run({ "--convert", "Zyx_vopr.txt", "old.txt" });
    EXPECT_EQ(swapped.status, 2);
    EXPECT_TRUE(Holds(swapped.err, "«Zyx_vopr.txt» уже есть, и это файл вопросов")) << swapped.err;
    EXPECT_TRUE(Holds(swapped.err, "сейчас копируется «old.txt»")) << swapped.err;
    EXPECT_TRUE(Holds(swapped.err, "pascal-loops-check --convert Zyx_vopr-копия.txt old.txt")) << swapped.err;
    // No --force is suggested, since replacing a valid question file is taken as a mistake; a new
    // name for the copy is offered instead.
    EXPECT_FALSE(Holds(swapped.err, "--force")) << swapped.err;
    EXPECT_EQ(ReadBytes(Path("Zyx_vopr.txt")), SampleBytes());
    // The new name offered names no file yet.
    folder.Write("Zyx_vopr-копия.txt", "taken");
    // When "Zyx_vopr-копия.txt" is already taken, the name offered gets a "-2" suffix so that it
    // names no existing file.
    EXPECT_TRUE(Holds(Run({ "--convert", "Zyx_vopr.txt", "old.txt" }).err, "--convert Zyx_vopr-копия-2.txt old.txt"));
}

TEST_F(CommandLine, TheCleanCopyMendsWhatTheTeacherMeantAndListsEachMend)
{
    // Empty lines between the blocks, a Word dash, a blank after a marker, a question without its mark.
    WriteSample("spaced.txt", [](auto& lines) {
        // The first byte of each line is its marker, so substr(1) keeps the rest of the line after
        // it.
        lines[1] = "–" + lines[1].substr(1);
        lines[6] = lines[6].substr(0, 1) + " " + lines[6].substr(1);
        lines[8] = lines[8].substr(1);
        // Going from 56 down to 4 in steps of 4 gives 14 empty lines, one before each block from
        // the second on; inserting from the end keeps every index pointing into the unchanged
        // lines.
        for (std::size_t at = 56; at > 0; at -= 4)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "");
    });
    const CheckerRun run = Run({ "--convert", "mended.txt", "spaced.txt" });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The copy is byte for byte the sample: the empty lines are gone, the dash, the blank and the
    // question mark are put right.
    EXPECT_EQ(ReadBytes(Path("mended.txt")), SampleBytes());
    std::vector<std::string> mends;
    // Each mend line reads "FILE:LINE: исправлено: …", so the part before that marker is its place
    // in the input.
    for (const std::string& line : run.outLines) {
        if (Holds(line, ": исправлено: "))
            mends.push_back(line.substr(0, line.find(": исправлено: ")));
    }
    // Each mend at its line of the file as it was: 14 empty lines, then the three markers.
    ASSERT_EQ(mends.size(), 17u) << run.out;
    EXPECT_EQ(mends[0], "spaced.txt:2");
    EXPECT_EQ(mends[1], "spaced.txt:5");
    EXPECT_EQ(mends[2], "spaced.txt:8");
    EXPECT_EQ(mends[3], "spaced.txt:10");
    EXPECT_EQ(mends[4], "spaced.txt:11");
    EXPECT_EQ(mends.back(), "spaced.txt:70");
    EXPECT_TRUE(Holds(run.out, "spaced.txt:8: исправлено: пробел после «-» убран")) << run.out;
    EXPECT_TRUE(Holds(run.out, "spaced.txt:11: исправлено: у вопроса не было знака")) << run.out;
    EXPECT_EQ(run.outLines.back(), "Файл mended.txt готов к тесту: ошибок и предупреждений нет.");
}

TEST_F(CommandLine, AdviceOnTheTestNeverChangesTheStatus)
{
    // Every right option moved to the first place: a student who always picks it scores 15.
    WriteSample("first.txt", [](auto& lines) {
        // For each of the 15 blocks, a right option at position 2 or 3 is swapped into position 1;
        // a block whose right option is already first is left as it is.
        for (std::size_t block = 0; block < 15; ++block) {
            for (std::size_t i = 2; i <= 3; ++i) {
                if (lines[4 * block + i][0] == '+')
                    std::swap(lines[4 * block + 1], lines[4 * block + i]);
            }
        }
        // Line index 10 is option 2 of question 3, since block 3 starts at index 8; it gets a text
        // that draws its own advice.
        lines[10] = "-Все перечисленные";
    });
    const CheckerRun run = Run({ "first.txt" });
    EXPECT_EQ(run.status, 0) << run.out;
    // Six lines: three pieces of advice on where the right option stands, one on option 2 of
    // question 3, the ready line, and the totals.
    ASSERT_EQ(run.outLines.size(), 6u) << run.out;
    EXPECT_TRUE(run.outLines[0].starts_with("first.txt: совет: верный вариант стоит первым в 15 вопросах из 15")) << run.out;
    EXPECT_TRUE(run.outLines[1].starts_with("first.txt: совет: верный вариант ни в одном вопросе не стоит вторым")) << run.out;
    EXPECT_TRUE(run.outLines[2].starts_with("first.txt: совет: верный вариант ни в одном вопросе не стоит третьим")) << run.out;
    EXPECT_TRUE(run.outLines[3].starts_with("first.txt:11: совет: вариант 2 вопроса 3 «Все перечисленные»")) << run.out;
    EXPECT_EQ(run.outLines[4], "Файл first.txt готов к тесту: ошибок и предупреждений нет.");
    // Advice is counted in the totals but leaves the status at 0.
    EXPECT_TRUE(Holds(run.outLines[5], "4 совета (на готовность файла и код завершения не влияют)")) << run.out;
    // A file with errors gets no advice: its questions are not yet the ones meant.
    WriteSample("broken.txt", [](auto& lines) { lines[1] = "+" + lines[1].substr(1); lines[5] = "-" + lines[5].substr(1); });
    EXPECT_FALSE(Holds(Run({ "broken.txt" }).out, "совет"));
}

// ---------------------------------------------------------------------------------------------
// GIFT and Aiken

TEST_F(CommandLine, TheSampleGoesToGiftAndAikenAndComesBackTheSame)
{
    // The sample is written under the default name, so --export with no input file named reads it.
    folder.Write("Zyx_vopr.txt", SampleBytes());
    for (const char* format : { "gift", "aiken" }) {
        SCOPED_TRACE(format);
        const std::string moodle = std::string("moodle.") + format;
        const CheckerRun exported = Run({ "--export", format, moodle });
        EXPECT_EQ(exported.status, 0) << exported.out << exported.err;
        ASSERT_EQ(exported.outLines.size(), 1u) << exported.out;
        EXPECT_TRUE(Holds(exported.outLines[0], "15 вопросов в формате")) << exported.out;
        const std::string back = std::string("back-") + format + ".txt";
        // --from gives the format of the input and --convert the copy to write; the round trip
        // must come back to the sample's exact bytes.
        const CheckerRun imported = Run({ "--from", format, "--convert", back, moodle });
        EXPECT_EQ(imported.status, 0) << imported.out << imported.err;
        EXPECT_EQ(ReadBytes(Path(back)), SampleBytes());
        EXPECT_EQ(imported.outLines.back(), "Файл " + back + " готов к тесту: ошибок и предупреждений нет.");
    }
    // GIFT gives its text exactly, with the Moodle specials escaped and no markup taken.
    EXPECT_EQ(ReadBytes(Path("moodle.gift")).rfind("[plain]Сколько раз выполнится тело цикла for i \\:\\= 10 downto 3 do?{\n"
                                                   "\t~7 раз\n\t=8 раз\n\t~10 раз\n}\n\n",
                  0),
        0u);
}

TEST_F(CommandLine, AnExportOfAFileWithFaultsSaysSoFirstAndExitsAsTheCheck)
{
    const struct {
        const char* name;
        std::size_t index;
        const char* line;
        int status;
        const char* found;
        int at; // the line of the check's diagnostic
    } cases[] = {
        { "a question without its mark", 4, "В каком году появился Паскаль?", 0, "1 предупреждение", 5 },
        { "two options marked right", 1, "+7 раз", 1, "1 ошибка", 3 },
    };
    for (const auto& c : cases) {
        for (const char* format : { "gift", "aiken" }) {
            SCOPED_TRACE(std::string(c.name) + ", " + format);
            WriteSample("faults.txt", [&](auto& lines) { lines[c.index] = c.line; });
            // Removed first, so the check on fs::exists below shows this run wrote the file and
            // not an earlier one.
            fs::remove(Path("faults.moodle"));
            const CheckerRun run = Run({ "--export", format, "faults.moodle", "faults.txt" });
            // The export's status is the check's: 0 with a warning only, 1 with an error.
            EXPECT_EQ(run.status, c.status) << run.out;
            // The order is fixed: the check's diagnostics first, then a line that there are
            // faults, and the report of the written file last; the file is written in both cases.
            ASSERT_GE(run.outLines.size(), 3u) << run.out;
            EXPECT_EQ(run.outLines[0].rfind("faults.txt:" + std::to_string(c.at) + ":", 0), 0u) << run.out;
            EXPECT_TRUE(Holds(run.outLines[1], "В файле faults.txt "s + c.found + " (выше): в Moodle уйдут вопросы такими")) << run.out;
            EXPECT_TRUE(Holds(run.outLines.back(), "Записан файл faults.moodle")) << run.out;
            EXPECT_TRUE(fs::exists(Path("faults.moodle")));
        }
    }
}

TEST_F(CommandLine, WhatAMoodleFileLacksIsReportedAndNothingIsWritten)
{
    // Two questions: the first with a GIFT title "::Q1::", the second with none, after a comment
    // line.
    folder.Write("short.gift", "// two questions only\n::Q1:: Один? {=да ~нет ~может}\n\nДва? {=a ~b ~c}\n");
    // --from=gift is the one-argument form of --from, and it may come after --convert.
    const CheckerRun gift = Run({ "--convert", "out.txt", "--from=gift", "short.gift" });
    EXPECT_EQ(gift.status, 1);
    EXPECT_TRUE(Holds(gift.out, "short.gift:2: предупреждение: название вопроса «Q1» не переносится")) << gift.out;
    // The shortage is the whole file's, without a line.
    EXPECT_TRUE(Holds(gift.out, "short.gift: ошибка: для теста нужно 15 вопросов, а годных 2: не хватает 13 вопросов"))
        << gift.out;
    EXPECT_TRUE(Holds(gift.out, "out.txt не записан")) << gift.out;
    // Since the import had an error, out.txt is not written.
    EXPECT_FALSE(fs::exists(Path("out.txt")));

    // A question whose text reads as an option label cannot be written in Aiken.
    WriteSample("label.txt", [](auto& lines) { lines[0] = "?A. Первый вопрос"; });
    const CheckerRun aiken = Run({ "--export", "aiken", "label.aiken", "label.txt" });
    EXPECT_EQ(aiken.status, 1);
    const std::vector<Printed> diagnostics = Diagnostics(aiken);
    ASSERT_FALSE(diagnostics.empty()) << aiken.out;
    EXPECT_EQ(diagnostics[0].line, 1);
    EXPECT_TRUE(Holds(diagnostics[0].text, "вопрос 1")) << diagnostics[0].text;
    // The refused export writes no file.
    EXPECT_FALSE(fs::exists(Path("label.aiken")));
}

// ---------------------------------------------------------------------------------------------
// The command line

TEST_F(CommandLine, AWrongCommandLineForTheNewTasksGivesStatus2)
{
    // A question file is there so that runs that would read it are wrong only in their options;
    // the count of entries at the end checks that nothing else was written.
    folder.Write("Zyx_vopr.txt", SampleBytes());
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        { { "--convert" }, "после --convert нужно указать файл" },
        { { "--convert", "a.txt", "--convert", "b.txt" }, "--convert задан дважды" },
        { { "--convert", "a.txt", "--encoding", "koi8-r" }, "неизвестная кодировка «koi8-r»" },
        { { "--encoding", "utf-8" }, "нужен вместе с --convert" },
        { { "--from", "gift", "x.gift" }, "нужен вместе с --convert" },
        { { "--convert", "a.txt", "--from", "xml", "x.xml" }, "формат: gift или aiken" },
        { { "--convert", "a.txt", "--from", "gift" }, "укажите файл GIFT или Aiken" },
        { { "--export", "gift" }, "нужно указать файл" },
        { { "--export", "word", "a.doc" }, "формат, gift или aiken" },
        { { "--export", "gift", "a.gift", "--convert", "b.txt" }, "нельзя задать вместе" },
        { { "--export", "gift", "a.gift", "--preview", "pictures" }, "нельзя задать вместе с --export" },
        { { "--force" }, "--force" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const CheckerRun run = Run(c.arguments);
        // Status 2 for every wrong command line, with nothing on stdout and the message on stderr
        // after the program's name.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("pascal-loops-check: ", 0), 0u) << run.err;
        EXPECT_TRUE(Holds(run.err, c.reason)) << run.err;
    }
    // Nothing was written beside the question file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(CommandLine, TheHelpListsEveryTask)
{
    const CheckerRun help = Run({ "--help" });
    EXPECT_EQ(help.status, 0);
    // Each option with its argument as the help prints it, the four encodings it names, and the
    // word used for the one taking the test.
    for (const char* words : { "--all", "--preview ПАПКА", "--convert ВЫХОД", "--encoding utf-8", "--force",
             "--from gift|aiken", "--export gift|aiken ВЫХОД", "KOI8-R", "CP866", "ISO 8859-5", "Mac Cyrillic", "ученик" }) {
        EXPECT_TRUE(Holds(help.out, words)) << words;
    }
    // The help uses "ученик" and never "студент".
    EXPECT_FALSE(Holds(help.out, "студент"));
}

}
