// SPDX-License-Identifier: GPL-3.0-or-later
// The text-file input on every system: lines, line ends and encodings read from real files, the
// end of a file, the codes of failed opens that every system gives alike, and the pending code.
#include "platform/TextFile.h"
#include "tests/platform/TextFileTestSupport.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

using platform::AssignFile;
using platform::CheckIOResult;
using platform::CloseFile;
using platform::EInOutError;
using platform::IOResult;
using platform::ReadLn;
using platform::Reset;
using tests::ToCp1251;
using namespace textfile_tests;

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// ---------------------------------------------------------------------------------------------
// Lines, line ends and byte-order marks, read from real files

struct ContentCase {
    // Names the instantiated test, and is all that PrintTo shows of a case.
    std::string name;
    // The file's exact contents, written byte for byte; the `s` literals keep embedded NULs that a
    // plain C string would cut off.
    std::string bytes;
    std::vector<std::string> lines; // the lines of the file; every read after them gives ""
};

// Prints only the name, so that a failing multi-megabyte case does not dump its bytes into the
// log.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class TextFileContent : public TextFile, public testing::WithParamInterface<ContentCase> {};

TEST_P(TextFileContent, ReadsTheLinesThenEmptyLines)
{
    const auto& c = GetParam();
    const std::string path = Write(kQuestionFile, c.bytes);
    std::vector<std::string> expected = c.lines;
    // Three empty strings are added after the real lines, so every case also checks that reading
    // past the end gives "" rather than a stale line.
    expected.resize(expected.size() + 3);
    ExpectLines(ReadLines(path, expected.size()), expected);
}

// A line of `length` bytes that is not all one letter, so that lost or misplaced pieces show.
std::string Pattern(std::size_t length)
{
    std::string s(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

ContentCase LongLine(const std::string& name, std::size_t length, const std::string& lineEnd)
{
    const std::string line = Pattern(length);
    // The long line is followed by a short one, so a line end split across a buffer edge must
    // still end the first line and leave "next" whole.
    return {name, line + lineEnd + "next" + lineEnd, {line, "next"}};
}

// A line of several megabytes with a stray CR every 4 KiB; the CRs must all go.
ContentCase MegabyteLineWithCrs()
{
    // 6 MiB makes 1536 chunks of 4096 bytes, each followed by a CR.
    const std::string clean = Pattern(6 * 1024 * 1024);
    std::string raw;
    for (std::size_t i = 0; i < clean.size(); i += 4096)
        raw += clean.substr(i, 4096) + "\r";
    // The last chunk's CR stands right before the "\r\n", so the file ends its long line with
    // "\r\r\n"; the leading "+" keeps the line from starting with a chunk.
    return {"SeveralMegabytesWithStrayCrs", "+" + raw + "\r\nlast", {"+" + clean, "last"}};
}

// CR is dropped wherever it stands and only LF ends a line; blanks, tabs and NULs stay. The long
// lines of 65535, 65536 and 65537 bytes put the line end just inside, at and just past the 64 KiB
// mark that the case names call one buffer.
INSTANTIATE_TEST_SUITE_P(LineEnds, TextFileContent,
    testing::Values(
        ContentCase{"CrLf", "+ab\r\n-cd\r\n", {"+ab", "-cd"}},
        ContentCase{"BareLf", "+ab\n-cd\n", {"+ab", "-cd"}},
        ContentCase{"CrInsideLine", "a\rb\r\nc\rd\n", {"ab", "cd"}},
        ContentCase{"LoneCrAtEnd", "ab\ncd\r", {"ab", "cd"}},
        ContentCase{"CrCrLf", "ab\r\r\ncd", {"ab", "cd"}},
        ContentCase{"CrAtLineStart", "ab\n\rcd\n", {"ab", "cd"}},
        ContentCase{"NoFinalLf", "ab\ncd", {"ab", "cd"}},
        ContentCase{"EmptyFile", "", {}},
        ContentCase{"EmptyLines", "\n\r\n\nx\n", {"", "", "", "x"}},
        ContentCase{"MarkerOnlyLines", "+\r\n-\r\n \r\n", {"+", "-", " "}},
        ContentCase{"BlanksKept", "  a\tb  \r\n", {"  a\tb  "}},
        ContentCase{"NulKept", "a\0b\r\n"s, {"a\0b"s}},
        LongLine("CrLastInFirstBuffer", 64 * 1024 - 1, "\r\n"),
        LongLine("LfLastInFirstBuffer", 64 * 1024 - 1, "\n"),
        LongLine("LineOfOneBuffer", 64 * 1024, "\r\n"),
        LongLine("LineJustOverOneBuffer", 64 * 1024 + 1, "\r\n"),
        LongLine("SeveralMegabytes", 8 * 1024 * 1024, "\r\n"),
        MegabyteLineWithCrs()),
    [](const auto& info) { return info.param.name; });

// A line that is valid UTF-8 is kept as it is, and any other is read as Windows-1251. The UTF-8
// mark is skipped only as the file's first bytes; later it stays as U+FEFF. The CR in "\xD0\r\xB2"
// goes before the line is judged, so the two halves join into one letter, and 0x98 comes out as
// U+0098.
INSTANTIATE_TEST_SUITE_P(Decoding, TextFileContent,
    testing::Values(
        ContentCase{"Cp1251", "+\xC2\xEE\xEF\xF0\xEE\xF1\r\n", {"+Вопрос"}},
        ContentCase{"Utf8", "+Вопрос\r\n", {"+Вопрос"}},
        ContentCase{"BomSkipped", "\xEF\xBB\xBF+Вопрос\r\n", {"+Вопрос"}},
        ContentCase{"BomBeforeCp1251", "\xEF\xBB\xBF\xC2\xEE\xEF\xF0\xEE\xF1", {"Вопрос"}},
        ContentCase{"BomOnly", "\xEF\xBB\xBF", {""}},
        ContentCase{"BomOnlyAtTheVeryStart", "ab\n\xEF\xBB\xBF" "cd\n", {"ab", "\uFEFF" "cd"}},
        ContentCase{"CrBetweenUtf8Bytes", "\xD0\r\xB2\r\n", {"в"}},
        ContentCase{"UnassignedByte", "a\x98z\n", {"a\xC2\x98z"}}),
    [](const auto& info) { return info.param.name; });

// UTF-16 with its byte-order mark, as a Windows editor saves "Unicode" text.
INSTANTIATE_TEST_SUITE_P(Utf16, TextFileContent,
    testing::Values(
        ContentCase{"LittleEndian", "\xFF\xFE+\0\x12\x04\x3E\x04\r\0\n\0-\0a\0"s, {"+Во", "-a"}},
        ContentCase{"BigEndian", "\xFE\xFF\0+\x04\x12\x04\x3E\0\r\0\n\0-\0a"s, {"+Во", "-a"}},
        ContentCase{"MarkOnly", "\xFF\xFE", {""}},
        ContentCase{"BareLf", "\xFF\xFE" "a\0\n\0b\0\n\0"s, {"a", "b"}},
        ContentCase{"CrDroppedWhereverItStands", "\xFF\xFE\r\0a\0\r\0b\0\r\0\r\0\n\0\r\0c\0"s, {"ab", "c"}},
        ContentCase{"EmptyLines", "\xFF\xFE\n\0\r\0\n\0x\0"s, {"", "", "x"}},
        ContentCase{"SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE!\0"s, {"\U0001F600!"}},
        ContentCase{"SurrogatePairBigEndian", "\xFE\xFF\xD8\x3D\xDE\x00"s, {"\U0001F600"}},
        ContentCase{"CrInsideSurrogatePair", "\xFF\xFE\x3D\xD8\r\0\x00\xDE"s, {"\U0001F600"}},
        ContentCase{"HighSurrogateAlone", "\xFF\xFE\x3D\xD8z\0"s, {"\uFFFDz"}},
        ContentCase{"HighSurrogateAtLineEnd", "\xFF\xFE\x3D\xD8\n\0z\0"s, {"\uFFFD", "z"}},
        ContentCase{"HighSurrogateAtFileEnd", "\xFF\xFEz\0\x3D\xD8"s, {"z\uFFFD"}},
        ContentCase{"TwoHighSurrogates", "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s, {"\uFFFD\U0001F600"}},
        ContentCase{"LowSurrogateAlone", "\xFF\xFE" "a\0\x00\xDE"s, {"a\uFFFD"}},
        ContentCase{"OddLastByte", "\xFF\xFE" "a\0b"s, {"a\uFFFD"}},
        ContentCase{"OddLastByteAfterLineEnd", "\xFF\xFE" "a\0\n\0b"s, {"a", "\uFFFD"}},
        ContentCase{"OneByteAfterTheMark", "\xFF\xFEx", {"\uFFFD"}},
        ContentCase{"NulKept", "\xFF\xFE" "a\0\0\0b\0"s, {"a\0b"s}},
        ContentCase{"SecondMarkIsACharacter", "\xFF\xFE\xFF\xFE" "a\0"s, {"\uFEFFa"}},
        ContentCase{"MarkOnlyAtTheVeryStart", "a\n\xFF\xFE" "b\n", {"a", "\xD1\x8F\xD1\x8E" "b"}},
        ContentCase{"Utf8MarkInsideUtf16", "\xFF\xFE\xEF\xBB\xBF\0"s, {"\uBBEF\u00BF"}},
        ContentCase{"LfOnlyAsAWholeUnit", "\xFF\xFE\n\x04\x0A\x20"s, {"\u040A\u200A"}}),
    [](const auto& info) { return info.param.name; });

// A UTF-16 line far longer than the buffer: with one, two or three units before the repeated
// "ж" and surrogate pair, a buffer's edge falls before, after and inside a pair.
TEST_F(TextFile, Utf16LinesAcrossBuffers)
{
    // Each repetition is 6 bytes, a 2-byte "ж" and a 4-byte pair, 240000 bytes in all; the prefix
    // moves them by 0, 2 or 4 bytes against the buffer's fixed edges.
    for (int prefix = 0; prefix < 3; ++prefix) {
        SCOPED_TRACE(prefix);
        std::string text(static_cast<std::size_t>(prefix), 'y');
        std::string bytes = "\xFF\xFE";
        for (int i = 0; i < prefix; ++i)
            bytes += "y\0"s;
        for (int i = 0; i < 40000; ++i) {
            text += "ж\U0001F600";
            bytes += "\x36\x04\x3D\xD8\x00\xDE"s;
        }
        // A line end closes the long line and "z" has none, so the third read is past the end and
        // must give "".
        bytes += "\n\0z\0"s;
        const std::string path = Write(kQuestionFile, bytes);
        ExpectLines(ReadLines(path, 3), {text, "z", ""});
    }
}

TEST_F(TextFile, Utf16FileTellsItsEncoding)
{
    // FE FF marks big-endian order; "b" has no line end, so Eof turns true only once it has been
    // read.
    const std::string path = Write(kQuestionFile, "\xFE\xFF\0a\0\n\0b"s);
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    std::string line;
    ReadLn(file, line);
    EXPECT_EQ(file.LastLineEncoding(), platform::LineEncoding::Utf16BigEndian);
    EXPECT_FALSE(platform::Eof(file));
    ReadLn(file, line);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(platform::Eof(file));
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
}

// The lines of a file as Eof sees them: a line end at the very end makes no further line.
TEST_F(TextFile, EofComesAfterTheLastLine)
{
    struct Case {
        std::string bytes;
        int lines;
    };
    // A line end just before the file's end adds no line, yet a file holding only a byte-order
    // mark counts as one empty line while an empty file counts as none.
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 1},
        {"a\r\n\r\n", 2},
        {"a\nb", 2},
        {"\xEF\xBB\xBF", 1},
        {"\xFF\xFE", 1},
        {"\xFF\xFE" "a\0\n\0"s, 1},
        {"\xFF\xFE" "a\0\n\0b"s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const std::string path = Write(kQuestionFile, c.bytes);
        platform::TextFile file;
        ASSERT_EQ(Open(file, path), 0);
        int lines = 0;
        std::string line;
        // The cap of 10 reads ends the loop even if Eof never turns true, so a fault fails the
        // count instead of hanging the test.
        while (!platform::Eof(file) && lines < 10) {
            ReadLn(file, line);
            ++lines;
        }
        EXPECT_EQ(lines, c.lines);
        CloseFile(file);
        EXPECT_EQ(IOResult(), 0);
    }
}

TEST_F(TextFile, EofOfAFileNotOpenGives104)
{
    platform::TextFile file;
    AssignFile(file, Path("none"));
    // Eof of a file that was assigned but never opened answers true and leaves 104 pending.
    EXPECT_TRUE(platform::Eof(file));
    EXPECT_EQ(IOResult(), 104);
}

// Each line says how it was decoded, so that a file's mix of encodings can be judged.
TEST_F(TextFile, EachLineTellsItsEncoding)
{
    // The mark is skipped and "plain" is Ascii; D0 96 is valid UTF-8; a lone C6 is not, so that
    // line is Windows-1251; the fourth read, past the end, reports Ascii.
    const std::string path = Write(kQuestionFile, "\xEF\xBB\xBFplain\n\xD0\x96\n\xC6\n"s);
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    std::string line;
    for (auto expected : {platform::LineEncoding::Ascii, platform::LineEncoding::Utf8,
             platform::LineEncoding::Windows1251, platform::LineEncoding::Ascii}) {
        ReadLn(file, line);
        EXPECT_EQ(file.LastLineEncoding(), expected) << line;
    }
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFile, ReadsManyLinesAcrossBuffers)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 50000; ++i)
        lines.push_back("line " + std::to_string(i));
    // 50000 numbered lines joined by CRLF with no final one; every line differs, so a lost or
    // doubled line at a buffer edge shows.
    const std::string path = Write(kQuestionFile, Join(lines, "\r\n"));
    ExpectLines(ReadLines(path, lines.size()), lines);
}

// ---------------------------------------------------------------------------------------------
// The end of the file and reading again

TEST_F(TextFile, ReadsAfterTheEndGiveEmptyLinesAndNoError)
{
    const std::string path = Write(kQuestionFile, "first\r\nlast");
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    std::string line;
    ReadLn(file, line);
    EXPECT_EQ(line, "first");
    ReadLn(file, line);
    EXPECT_EQ(line, "last");
    for (int i = 0; i < 10; ++i) {
        // Setting "stale" before each read shows that a read past the end clears the line instead
        // of leaving it untouched.
        line = "stale";
        ReadLn(file, line);
        EXPECT_EQ(line, "") << "read " << i + 1 << " after the end";
        EXPECT_EQ(IOResult(), 0);
    }
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFile, ResetStartsAgainFromTheFirstLine)
{
    const std::string path = Write(kQuestionFile, "\xEF\xBB\xBF+one\r\ntwo\r\n");
    platform::TextFile file;
    AssignFile(file, path);
    std::string line;

    // Three rounds: the first open, a Reset of the open file, and a Reset after CloseFile. Each
    // starts at the first byte, and the byte-order mark is skipped every time.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Only the last round closes first, so Reset is tried both on an open file and on a closed
        // one.
        if (round == 2) {
            CloseFile(file);
            ASSERT_EQ(IOResult(), 0);
        }
        Reset(file);
        ASSERT_EQ(IOResult(), 0);
        ReadLn(file, line);
        EXPECT_EQ(line, "+one");
        ReadLn(file, line);
        EXPECT_EQ(line, "two");
        ReadLn(file, line);
        EXPECT_EQ(line, "");
        EXPECT_EQ(IOResult(), 0);
    }
    CloseFile(file);
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFile, ResetOfAnOpenFileLeavesOneDescriptor)
{
    const std::string path = Write(kQuestionFile, "a\n");
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    // Counted after the first open; two Resets of the open file must leave the same count, so no
    // Reset leaves its earlier descriptor open.
    const std::size_t open = OpenDescriptorCount();
    Reset(file);
    Reset(file);
    ASSERT_EQ(IOResult(), 0);
    EXPECT_EQ(OpenDescriptorCount(), open);
}

// ---------------------------------------------------------------------------------------------
// Decoding of whole files

const std::vector<std::string> kQuestions = {
    "?Какой оператор цикла проверяет условие после тела?",
    "-for",
    "-while",
    "+repeat … until",
    " Вопрос № 2: корень отделён на отрезке [a; b], если f(a)·f(b) < 0?",
    "+Да",
    "-Нет",
    "-Ёлочкой",
};

TEST_F(TextFile, SameQuestionsInEveryEncodingReadTheSame)
{
    // "…" and "·" have Windows-1251 bytes of their own too; replace them so the helper can
    // convert the whole text, then the UTF-8 copies use the same text.
    std::vector<std::string> questions;
    // Copied by value, so the replacements below leave kQuestions untouched.
    for (std::string q : kQuestions) {
        for (const auto& [from, to] : {std::pair{"…"s, "..."s}, std::pair{"·"s, "*"s}}) {
            // The search restarts from the beginning after each replacement, which ends because
            // neither replacement contains the text it replaces.
            for (auto at = q.find(from); at != std::string::npos; at = q.find(from))
                q.replace(at, from.size(), to);
        }
        questions.push_back(q);
    }

    // Windows-1251 and UTF-8, each with CRLF and with LF, and UTF-8 with a mark; none has a final
    // line end.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Cp1251CrLf", ToCp1251(Join(questions, "\r\n"))},
        {"Cp1251Lf", ToCp1251(Join(questions, "\n"))},
        {"Utf8Lf", Join(questions, "\n")},
        {"Utf8CrLf", Join(questions, "\r\n")},
        {"Utf8BomCrLf", "\xEF\xBB\xBF" + Join(questions, "\r\n")},
        {"Utf8BomLf", "\xEF\xBB\xBF" + Join(questions, "\n")},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ExpectLines(ReadLines(Write(name + ".txt", bytes), questions.size()), questions);
    }
}

// The sample test saved as "Unicode" by a Windows editor, little-endian and big-endian, with
// either line end, reads as the same sixty lines as the Windows-1251 sample itself.
TEST_F(TextFile, Utf16FilesReadAsTheWindows1251Sample)
{
    // SOURCE_DIR comes from the build; a sample that cannot be read gives an empty string, and the
    // next line fails instead of comparing nothing.
    std::ifstream in(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(sample.empty());
    // The Windows-1251 sample, read by the same reader, is the reference; the two checks after it
    // fix its length at sixty lines, with the 61st read past the end.
    const std::vector<std::string> expected = ReadLines(Write("sample.txt", sample), 61);
    EXPECT_FALSE(expected[59].empty());
    EXPECT_TRUE(expected[60].empty());

    std::string utf8 = tests::Convert(sample, "CP1251", "UTF-8");
    std::string bareLf = utf8;
    // std::erase removes every CR, giving the LF-only copy of the UTF-8 text.
    std::erase(bareLf, '\r');
    for (bool littleEndian : {true, false}) {
        for (const std::string* text : {&utf8, &bareLf}) {
            SCOPED_TRACE(std::string(littleEndian ? "LE" : "BE") + (text == &utf8 ? " CRLF" : " LF"));
            // Each variant is written over the same file name, replacing the one before.
            const std::string path = Write("utf16.txt", tests::ToUtf16WithMark(*text, littleEndian));
            ExpectLines(ReadLines(path, 61), expected);
        }
    }
}

TEST_F(TextFile, EachLineOfAMixedFileIsDecodedOnItsOwn)
{
    // Each line's bytes are judged by themselves, so ASCII, UTF-8 and Windows-1251 lines mix
    // freely in one file.
    const std::string bytes = ToCp1251("?Вопрос в Windows-1251") + "\r\n"
        + "+Ответ в UTF-8\r\n"
        + "-plain ASCII\r\n"
        + "-\xD0\xBE\xFF\r\n" // a UTF-8 "о" spoilt by a stray byte: the whole line is Windows-1251
        + ToCp1251("-Ещё раз 1251") + "\r\n"
        + "\xEF\xBB\xBF-mark inside\r\n";
    // The fourth line fails UTF-8 as a whole, so its D0 BE pair is read as two Windows-1251
    // letters as well; the mark inside the file is kept as U+FEFF.
    const std::vector<std::string> expected = {
        "?Вопрос в Windows-1251",
        "+Ответ в UTF-8",
        "-plain ASCII",
        "-Рѕя",
        "-Ещё раз 1251",
        "\uFEFF-mark inside",
    };
    ExpectLines(ReadLines(Write(kQuestionFile, bytes), expected.size()), expected);
}

// ---------------------------------------------------------------------------------------------
// Error codes from Reset

TEST_P(TextFileOpenError, FailsWithItsCodeAndLeavesTheFileClosed)
{
    // prepare builds the case in the fixture's folder and returns the name to open, or "" when
    // this machine cannot make it.
    const std::string name = GetParam().prepare(m_folder);
    if (name.empty())
        GTEST_SKIP() << "cannot be prepared on this machine";

    // Counted before the open, so a descriptor left behind by the failed open raises the count.
    const std::size_t descriptors = OpenDescriptorCount();
    platform::TextFile file;
    // A FIFO without a writer must come back at once, not hang here.
    EXPECT_EQ(Open(file, name), GetParam().code);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "a descriptor was left open";

    // A failed open leaves the file closed, so the next read gives 104 and still clears the line.
    std::string line = "stale";
    ReadLn(file, line);
    EXPECT_EQ(IOResult(), 104);
    EXPECT_EQ(line, "");
}

// 2 is a missing file, 3 a missing folder or a path through a plain file, and 5 a folder where a
// file is wanted.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileOpenError,
    testing::Values(
        OpenCase{"MissingFile", [](const std::string& f) { return f + "/" + kQuestionFile; }, 2},
        OpenCase{"MissingFileUnderTheRoot",
            [](const std::string&) { return "/textfiletest-no-such-file.txt"s; }, 2},
        OpenCase{"MissingFolder",
            [](const std::string& f) { return f + "/no-folder/" + kQuestionFile; }, 3},
        OpenCase{"FileUsedAsFolder",
            [](const std::string& f) {
                std::ofstream(tests::PathOf(f + "/plain.txt")) << "x";
                return f + "/plain.txt/" + kQuestionFile;
            },
            3},
        OpenCase{"NulInName",
            [](const std::string& f) {
                std::ofstream(tests::PathOf(f + "/a")) << "x";
                // The name keeps its NUL; the file "a" exists, so a name cut at the NUL would open
                // it, and the case expects 3 instead.
                return f + "/a\0b"s;
            },
            3},
        OpenCase{"Folder",
            [](const std::string& f) {
                const std::string p = f + "/" + kQuestionFile;
                // create_directory returns false when it made nothing, and the case is skipped
                // then.
                return fs::create_directory(tests::PathOf(p)) ? p : std::string();
            },
            5}),
    [](const auto& info) { return info.param.name; });


// ---------------------------------------------------------------------------------------------
// Reading and closing a file that is not open

struct NotOpenCase {
    const char* name;
    // Brings the file into its state, given the name of a file that exists and of one that does
    // not.
    std::function<void(platform::TextFile& file, const std::string& existing, const std::string& missing)> prepare;
};

void PrintTo(const NotOpenCase& c, std::ostream* os) { *os << c.name; }

class TextFileNotOpen : public TextFile, public testing::WithParamInterface<NotOpenCase> {};

TEST_P(TextFileNotOpen, ReadGives104AndCloseGives103)
{
    const std::string existing = Write(kQuestionFile, "+a\n");
    platform::TextFile file;
    GetParam().prepare(file, existing, Path("missing.txt"));
    IOResult(); // whatever the preparation left (the failed open) is not under test here

    std::string line = "stale";
    ReadLn(file, line);
    // 104 is the code for reading a file that is not open; the line is cleared even then.
    EXPECT_EQ(IOResult(), 104);
    EXPECT_EQ(line, "");
    ReadLn(file, line);
    EXPECT_EQ(IOResult(), 104) << "every read reports it again";
    CloseFile(file);
    // 103 is the code for closing a file that is not open.
    EXPECT_EQ(IOResult(), 103);
    CloseFile(file);
    EXPECT_EQ(IOResult(), 103) << "every close reports it again";
}

// Six ways of reaching a file that is not open, each checked with the same reads and closes.
INSTANTIATE_TEST_SUITE_P(States, TextFileNotOpen,
    testing::Values(
        NotOpenCase{"NeverAssigned", [](platform::TextFile&, const std::string&, const std::string&) {}},
        NotOpenCase{"AssignedNotOpened",
            [](platform::TextFile& f, const std::string& existing, const std::string&) { AssignFile(f, existing); }},
        NotOpenCase{"FailedOpen",
            [](platform::TextFile& f, const std::string&, const std::string& missing) {
                AssignFile(f, missing);
                Reset(f);
            }},
        NotOpenCase{"Closed",
            [](platform::TextFile& f, const std::string& existing, const std::string&) {
                AssignFile(f, existing);
                Reset(f);
                CloseFile(f);
            }},
        NotOpenCase{"ReassignedWhileOpen",
            [](platform::TextFile& f, const std::string& existing, const std::string&) {
                AssignFile(f, existing);
                Reset(f);
                // AssignFile on an open file closes it without raising a code.
                AssignFile(f, existing);
            }},
        NotOpenCase{"MovedFrom",
            [](platform::TextFile& f, const std::string& existing, const std::string&) {
                AssignFile(f, existing);
                Reset(f);
                // The file is moved into a local that is destroyed at once, so f keeps no
                // descriptor.
                platform::TextFile other(std::move(f));
            }}),
    [](const auto& info) { return std::string(info.param.name); });


// ---------------------------------------------------------------------------------------------
// The pending code

TEST_F(TextFile, IOResultReturnsTheCodeAndClearsIt)
{
    // Nothing is pending at the start of the test.
    EXPECT_EQ(IOResult(), 0);
    platform::TextFile file;
    CloseFile(file);
    EXPECT_EQ(IOResult(), 103);
    // Reading the code clears it, so a second call gives 0.
    EXPECT_EQ(IOResult(), 0);
}

TEST_F(TextFile, CheckIOResultRaisesThePendingCodeAndClearsIt)
{
    EXPECT_NO_THROW(CheckIOResult());

    platform::TextFile file;
    AssignFile(file, Path(kQuestionFile));
    Reset(file);
    try {
        // The failed Reset left 2 pending; CheckIOResult raises it as EInOutError carrying the
        // code and its message.
        CheckIOResult();
        ADD_FAILURE() << "no error was raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 2);
        EXPECT_EQ(error.Message(), "File not found");
    }
    // Raising the code also cleared it.
    EXPECT_EQ(IOResult(), 0);
    EXPECT_NO_THROW(CheckIOResult());

    std::string line;
    ReadLn(file, line); // the failed open left the file closed: 104
    // The read of the closed file left 104, which is raised as well.
    EXPECT_THROW(CheckIOResult(), platform::Exception);
    EXPECT_NO_THROW(CheckIOResult());
}

// While any code is pending, every read, close and open is skipped and the first code stays; only
// reading it with IOResult clears it.
TEST_F(TextFile, OperationsAreSkippedWhileACodeIsPending)
{
    const std::string path = Write(kQuestionFile, "first\nsecond\n");
    platform::TextFile open;
    AssignFile(open, path);
    Reset(open);
    ASSERT_EQ(IOResult(), 0);

    platform::TextFile missing;
    AssignFile(missing, Path("missing.txt"));
    Reset(missing); // leaves 2 pending

    std::string line = "stale";
    ReadLn(open, line);
    EXPECT_EQ(line, "") << "a skipped read gives an empty line";
    CloseFile(open);
    EXPECT_TRUE(open.IsOpen()) << "a skipped close leaves the file open";
    platform::TextFile other;
    AssignFile(other, path);
    Reset(other);
    EXPECT_FALSE(other.IsOpen()) << "a skipped open opens nothing";
    CloseFile(missing); // would give 103, but the first code stays
    ReadLn(missing, line); // would give 104

    EXPECT_EQ(IOResult(), 2);

    // Nothing was consumed by the skipped read.
    ReadLn(open, line);
    // The skipped read consumed no line, so the file still starts at "first".
    EXPECT_EQ(line, "first");
    EXPECT_EQ(IOResult(), 0);
}

// Each thread has its own pending code: the new thread starts with none, and its own 104 leaves
// this thread's 103 alone.
TEST_F(TextFile, PendingCodeBelongsToTheThread)
{
    platform::TextFile mine;
    CloseFile(mine); // 103 pending in this thread

    int seenByOther = -1;
    int otherOwn = -1;
    std::thread other([&] {
        seenByOther = IOResult();
        platform::TextFile theirs;
        std::string line;
        ReadLn(theirs, line);
        otherOwn = IOResult();
    });
    other.join();

    EXPECT_EQ(seenByOther, 0);
    EXPECT_EQ(otherOwn, 104);
    EXPECT_EQ(IOResult(), 103);
}

// ---------------------------------------------------------------------------------------------
// Ownership of the descriptor

static_assert(!std::is_copy_constructible_v<platform::TextFile>);
// Copies are forbidden, so an open descriptor has a single owner; the two asserts after this one
// require moves to be noexcept.
static_assert(!std::is_copy_assignable_v<platform::TextFile>);
static_assert(std::is_nothrow_move_constructible_v<platform::TextFile>);
static_assert(std::is_nothrow_move_assignable_v<platform::TextFile>);

TEST_F(TextFile, MovedFileReadsOnWhereItWas)
{
    const std::string path = Write(kQuestionFile, "one\ntwo\nthree\n");
    platform::TextFile file;
    ASSERT_EQ(Open(file, path), 0);
    std::string line;
    ReadLn(file, line);
    ASSERT_EQ(line, "one");

    // Moving takes the name, the descriptor and the read position; the source is left closed with
    // an empty name.
    platform::TextFile moved(std::move(file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Name(), "");
    EXPECT_EQ(moved.Name(), path);
    ReadLn(moved, line);
    EXPECT_EQ(line, "two");

    platform::TextFile assigned;
    // Move assignment carries the position too, so the next line read is "three".
    assigned = std::move(moved);
    ReadLn(assigned, line);
    EXPECT_EQ(line, "three");
    EXPECT_EQ(IOResult(), 0);
}

}
