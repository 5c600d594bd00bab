// SPDX-License-Identifier: GPL-3.0-or-later
// The recognition of a question file's encoding, byte-order marks and line ends, over the sample,
// the theory text cut into question files and files on other subjects, each in every encoding a
// teacher's editor may save; and no alarm on the files the program reads right.

#include "checker/EncodingDetection.h"
#include "platform/Encoding.h"
#include "tests/support/QuestionFileFixtures.h"
#include "tests/checker/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using checker::TextEncoding;

using tests::ReadBytes;

// Splits at '\n' with getline and drops one trailing '\r' from each piece, so CR LF and LF texts
// give the same lines; a final line end adds no empty line, and "?a\r\r\n" keeps one '\r' as
// "?a\r".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The end goes after every line, the last included, so JoinLines({"?a", "+b"}) gives
// "?a\r\n+b\r\n"; an empty vector gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// A text as question blocks: each four lines of it marked as a question and three options.
std::string AsQuestionFile(const std::vector<std::string>& lines)
{
    static const char* markers[] = { "?", "+", "-", "-" };
    std::vector<std::string> marked;
    for (std::size_t i = 0; i < lines.size(); ++i)
        marked.push_back(markers[i % 4] + lines[i]);
    return JoinLines(marked);
}

// The theory text cut into question files of sixty of its lines with text in them.
std::vector<std::string> TheoryQuestionFiles()
{
    // Only lines with a non-blank character are kept, each cut of its leading spaces (tabs stay),
    // so blank lines never land inside a block.
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(ReadBytes(std::string(SOURCE_DIR) + "/resources/theory.txt"))) {
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line.substr(line.find_first_not_of(' ')));
    }
    std::vector<std::string> files;
    // Only whole slices of sixty are taken: with 130 kept lines, at = 0 and 60 give two files of
    // fifteen blocks each, and the last ten lines are dropped since 120 + 60 > 130.
    for (std::size_t at = 0; at + 60 <= lines.size(); at += 60)
        files.push_back(AsQuestionFile({ lines.begin() + at, lines.begin() + at + 60 }));
    return files;
}

// Tests on other subjects than the course's, as a teacher of another class writes them.
const std::vector<std::string> kOtherSubjects = {
    AsQuestionFile({
        "В каком году началась Великая Отечественная война?", "1941", "1939", "1945",
        "Кто из русских царей основал Санкт-Петербург?", "Пётр Первый", "Иван Грозный", "Николай Второй",
        "Какая река протекает через Москву?", "Москва", "Волга", "Ока",
        "Как называлась первая русская летопись?", "Повесть временных лет", "Слово о полку Игореве", "Домострой",
    }),
    AsQuestionFile({
        "Какой орган перекачивает кровь по телу человека?", "Сердце", "Печень", "Лёгкие",
        "Сколько ног у насекомых?", "Шесть", "Восемь", "Четыре",
        "Что растения выделяют на свету?", "Кислород", "Углекислый газ", "Азот",
        "Как называется наука о растениях?", "Ботаника", "Зоология", "Геология",
    }),
    AsQuestionFile({
        "Кто написал роман «Война и мир»?", "Лев Толстой", "Фёдор Достоевский", "Антон Чехов",
        "Какой частью речи является слово «быстро»?", "Наречием", "Прилагательным", "Глаголом",
        "Сколько падежей в русском языке?", "Шесть", "Пять", "Семь",
        "Найдите слово с мягким знаком на конце: «ночь», «мяч», «луч».", "ночь", "мяч", "луч",
    }),
};

// Pairs the name handed to the converter with the value RecogniseEncoding must report for bytes in
// that encoding.
struct Encoding {
    const char* iconv;
    TextEncoding encoding;
};

// Each of these four is expected back as the encoding of a run in FileEncoding::misread, never as
// a right reading.
const std::vector<Encoding> kMisread = {
    { "KOI8-R", TextEncoding::Koi8R },
    { "CP866", TextEncoding::Cp866 },
    { "ISO-8859-5", TextEncoding::Iso8859_5 },
    { "MACCYRILLIC", TextEncoding::MacCyrillic },
};

// The text in the encoding, with the few signs the encoding lacks spelt as the converter spells them.
std::string Encode(const std::string& utf8, const char* encoding)
{
    // The "//TRANSLIT" suffix is iconv's request to approximate a character the target lacks
    // instead of failing the conversion.
    return tests::Convert(utf8, "UTF-8", (std::string(encoding) + "//TRANSLIT").c_str());
}

std::vector<std::string> Written(const std::string& bytes, const checker::FileEncoding& found)
{
    // Every text handed in here is expected to leave the ended flag set by LinesAsWritten.
    bool ended = false;
    std::vector<std::string> lines = checker::LinesAsWritten(bytes, found, ended);
    EXPECT_TRUE(ended);
    return lines;
}

void ExpectReadRight(const std::string& name, const std::string& bytes)
{
    // Read right means three things at once: no misread run, no UTF-16 found without its mark, and
    // no line tagged with an encoding IsMisreadEncoding flags.
    const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
    // Google Test evaluates the streamed message only when the expectation fails, so front() is
    // reached only when misread has at least one run.
    EXPECT_TRUE(found.misread.empty()) << name << ": " << found.misread.front().firstLine << " "
                                       << checker::EncodingName(found.misread.front().encoding) << " «"
                                       << found.misread.front().meant << "»";
    EXPECT_FALSE(found.utf16WithoutMark) << name;
    for (TextEncoding line : found.lines)
        EXPECT_FALSE(checker::IsMisreadEncoding(line)) << name;
}

TEST(EncodingDetection, EveryTextInEveryEncodingIsRecognised)
{
    std::vector<std::pair<std::string, std::string>> texts = {
        { "sample", tests::QuestionFileText(tests::SampleQuestions()) },
    };
    // The same counter numbers the theory parts and then, reset, the other subjects, giving names
    // such as "theory part 3" and "other subject 1".
    int n = 0;
    for (const std::string& file : TheoryQuestionFiles())
        texts.push_back({ "theory part " + std::to_string(++n), file });
    n = 0;
    for (const std::string& file : kOtherSubjects)
        texts.push_back({ "other subject " + std::to_string(++n), file });
    // The sample and the three other subjects make four, so this demands at least five theory
    // files, that is at least 300 non-blank lines of theory.
    ASSERT_GE(texts.size(), 9u);

    for (const auto& [name, utf8] : texts) {
        SCOPED_TRACE(name);
        // The encodings the program reads right.
        const std::string cp1251 = Encode(utf8, "CP1251");
        ExpectReadRight(name + ", Windows-1251", cp1251);
        // The lines as written must match the lines got by decoding the Windows-1251 bytes back,
        // compared after both are split the same way.
        EXPECT_EQ(Written(cp1251, checker::RecogniseEncoding(cp1251)), SplitLines(tests::FromCp1251(cp1251)));
        ExpectReadRight(name + ", UTF-8", utf8);
        EXPECT_EQ(Written(utf8, checker::RecogniseEncoding(utf8)), SplitLines(utf8));
        // Both byte orders are tried with their mark, and bigEndian must be the opposite of the
        // little flag.
        for (bool little : { true, false }) {
            const std::string utf16 = tests::ToUtf16WithMark(utf8, little);
            const checker::FileEncoding found = checker::RecogniseEncoding(utf16);
            ExpectReadRight(name + ", UTF-16", utf16);
            EXPECT_TRUE(found.utf16WithMark);
            EXPECT_EQ(found.bigEndian, !little);
            EXPECT_EQ(Written(utf16, found), SplitLines(utf8));
        }
        // The four the program shows with the wrong letters.
        for (const Encoding& encoding : kMisread) {
            SCOPED_TRACE(encoding.iconv);
            // Bytes in the other encoding, split as written; meant holds the same lines decoded
            // with the right converter, so index i of each describes one line.
            const std::string bytes = Encode(utf8, encoding.iconv);
            const std::vector<std::string> lines = SplitLines(bytes);
            const std::vector<std::string> meant = SplitLines(tests::Convert(bytes, encoding.iconv, "UTF-8"));
            int first = 0;
            int last = 0;
            // A line reads wrong when decoding its bytes as Windows-1251 differs from its true
            // text; first and last become 1-based numbers, first set only while still 0, so wrong
            // lines at indices 0 and 2 give first 1 and last 3.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (platform::Cp1251ToUtf8(lines[i]) != meant[i]) {
                    first = first ? first : static_cast<int>(i) + 1;
                    last = static_cast<int>(i) + 1;
                }
            }
            // With no line reading differently there is no run to compare, so the rest of this
            // encoding's checks would mean nothing.
            ASSERT_NE(first, 0);
            const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
            ASSERT_EQ(found.misread.size(), 1u);
            const checker::EncodingRun& run = found.misread[0];
            EXPECT_EQ(run.encoding, encoding.encoding);
            EXPECT_EQ(run.firstLine, first);
            EXPECT_EQ(run.lastLine, last);
            // meant must be a piece of the first wrong line's true text and seen the same place as
            // Windows-1251 shows it, and the two must differ.
            EXPECT_NE(run.seen, run.meant);
            EXPECT_FALSE(run.meant.empty());
            EXPECT_NE(meant[first - 1].find(run.meant), std::string::npos) << run.meant;
            EXPECT_EQ(platform::Cp1251ToUtf8(lines[first - 1]).find(run.seen) == std::string::npos, false) << run.seen;
            EXPECT_EQ(Written(bytes, found), meant);
        }
    }
}

TEST(EncodingDetection, TheWordsQuotedAreTheFirstFewOfTheLineThatReadsWrong)
{
    const std::string bytes = Encode("?Сколько раз выполнится тело цикла for i := 10 downto 3 do?\r\n", "KOI8-R")
        + Encode("-Seven: семь раз подряд\r\n", "KOI8-R");
    const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
    ASSERT_EQ(found.misread.size(), 1u);
    EXPECT_EQ(found.misread[0].meant, "?Сколько раз выполнится тело");
    EXPECT_EQ(found.misread[0].seen, "?уЛПМШЛП ТБЪ ЧЩРПМОЙФУС ФЕМП");
    EXPECT_EQ(found.misread[0].firstLine, 1);
    EXPECT_EQ(found.misread[0].lastLine, 2);
}

TEST(EncodingDetection, ABlockInAnotherEncodingIsFoundAsARunOfItsOwn)
{
    const std::vector<std::string> lines = SplitLines(tests::QuestionFileText(tests::SampleQuestions()));
    for (const Encoding& encoding : kMisread) {
        SCOPED_TRACE(encoding.iconv);
        // Blocks 1 to 8 in Windows-1251, 9 to 15 in the other encoding, and back to Windows-1251 for
        // the sample's first block once more after them.
        std::string bytes = Encode(JoinLines({ lines.begin(), lines.begin() + 32 }), "CP1251")
            + Encode(JoinLines({ lines.begin() + 32, lines.end() }), encoding.iconv)
            + Encode(JoinLines({ lines.begin(), lines.begin() + 4 }), "CP1251");
        const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
        ASSERT_EQ(found.misread.size(), 1u);
        EXPECT_EQ(found.misread[0].encoding, encoding.encoding);
        EXPECT_EQ(found.misread[0].firstLine, 33);
        EXPECT_EQ(found.misread[0].lastLine, 60);
        // Each of the sixty-four lines must carry its own part's encoding, except lines tagged
        // Ascii, which are skipped.
        for (int line = 1; line <= 64; ++line) {
            const TextEncoding expected = line >= 33 && line <= 60 ? encoding.encoding : TextEncoding::Windows1251;
            if (found.lines[line - 1] != TextEncoding::Ascii) {
                EXPECT_EQ(found.lines[line - 1], expected) << line;
            }
        }
    }
}

TEST(EncodingDetection, ALineTooShortToJudgeTakesTheEncodingOfItsNeighbours)
{
    const std::vector<std::string> lines = SplitLines(tests::QuestionFileText(tests::SampleQuestions()));
    for (const Encoding& encoding : kMisread) {
        SCOPED_TRACE(encoding.iconv);
        // One short option in the other encoding among lines in Windows-1251: the file reads as
        // Windows-1251, which shows that one word wrong, and nothing is reported on a guess.
        std::vector<std::string> bytes;
        for (const std::string& line : lines)
            bytes.push_back(Encode(line, "CP1251"));
        bytes[2] = Encode("+8 раз", encoding.iconv);
        checker::FileEncoding found = checker::RecogniseEncoding(JoinLines(bytes));
        EXPECT_TRUE(found.misread.empty());
        EXPECT_FALSE(checker::IsMisreadEncoding(found.lines[2]));

        // The other way round: short Windows-1251 options among lines in the other encoding are
        // read as that encoding with their neighbours, and the run covers the whole file.
        for (std::string& line : bytes)
            line = Encode(tests::FromCp1251(line), encoding.iconv);
        const std::string original = bytes[2];
        bytes[2] = Encode("+8 раз", "CP1251");
        found = checker::RecogniseEncoding(JoinLines(bytes));
        ASSERT_EQ(found.misread.size(), 1u);
        EXPECT_EQ(found.misread[0].firstLine, 1);
        EXPECT_EQ(found.misread[0].lastLine, 60);
        EXPECT_EQ(found.lines[2], encoding.encoding);
        bytes[2] = original;
    }
}

TEST(EncodingDetection, ShortLinesAloneAreJudgedTogether)
{
    // A file of nothing but short answers is judged by all of them together.
    std::vector<std::string> shortLines;
    // Twelve one-word lines, three blocks of four, each alone too short to judge.
    for (const char* word : { "?Да", "+Нет", "-Пять", "-Семь", "?Кто", "+Пётр", "-Иван", "-Олег", "?Где", "+Тула", "-Орёл",
             "-Омск" })
        shortLines.push_back(word);
    for (const Encoding& encoding : kMisread) {
        SCOPED_TRACE(encoding.iconv);
        // Taken together they are enough to name the encoding the whole file was saved in.
        const checker::FileEncoding found = checker::RecogniseEncoding(Encode(JoinLines(shortLines), encoding.iconv));
        ASSERT_EQ(found.misread.size(), 1u);
        EXPECT_EQ(found.misread[0].encoding, encoding.encoding);
    }
    // The same words in Windows-1251 must raise nothing.
    ExpectReadRight("short lines, Windows-1251", Encode(JoinLines(shortLines), "CP1251"));
    // A single short word is too little to judge: the file is taken as the program reads it.
    for (const Encoding& encoding : kMisread)
        ExpectReadRight(std::string("one word, ") + encoding.iconv, Encode("?Да\r\n", encoding.iconv));
}

TEST(EncodingDetection, LatinLinesNeitherAlarmNorBreakARun)
{
    // Eight lines of Latin letters only; each must be tagged Ascii, which carries no alarm.
    const std::string latin = JoinLines({ "?How many times?", "+8", "-7", "-10", "?for i := 1 to 10 do", "+yes", "-no", "-never" });
    const checker::FileEncoding ascii = checker::RecogniseEncoding(latin);
    EXPECT_TRUE(ascii.misread.empty());
    for (TextEncoding line : ascii.lines)
        EXPECT_EQ(line, TextEncoding::Ascii);

    const std::vector<std::string> lines = SplitLines(tests::QuestionFileText(tests::SampleQuestions()));
    std::string bytes = Encode(JoinLines({ lines.begin(), lines.begin() + 8 }), "KOI8-R") + latin
        + Encode(JoinLines({ lines.begin() + 8, lines.begin() + 16 }), "KOI8-R");
    const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
    ASSERT_EQ(found.misread.size(), 1u);
    EXPECT_EQ(found.misread[0].firstLine, 1);
    EXPECT_EQ(found.misread[0].lastLine, 24);
}

TEST(EncodingDetection, NoAlarmOnTheFilesTheProgramReadsRight)
{
    const std::string numbered = tests::QuestionFileText(tests::NumberedQuestions(tests::AnswerKey));
    const std::string sample = tests::QuestionFileText(tests::SampleQuestions());
    ExpectReadRight("numbered, UTF-8", numbered);
    ExpectReadRight("numbered, Windows-1251", tests::ToCp1251(numbered));
    ExpectReadRight("sample, UTF-8", sample);
    ExpectReadRight("sample, UTF-8, LF", tests::QuestionFileText(tests::SampleQuestions(), "\n"));
    ExpectReadRight("sample file", ReadBytes(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt"));
    // Lines of both encodings the program reads, mixed line by line.
    std::string mixed;
    const std::vector<std::string> lines = SplitLines(sample);
    // Lines at even indices become Windows-1251 and odd ones stay UTF-8, so neighbours always
    // differ.
    for (std::size_t i = 0; i < lines.size(); ++i)
        mixed += (i % 2 ? lines[i] : tests::ToCp1251(lines[i])) + "\r\n";
    ExpectReadRight("sample, mixed line by line", mixed);
    // std::filesystem::directory_iterator throws if the corpus directory cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/fuzz/corpus/question_file"))
        ExpectReadRight("corpus " + entry.path().filename().string(), ReadBytes(entry.path().string()));
}

TEST(EncodingDetection, LineEndsOfACarriageReturnAloneAreFound)
{
    // firstLine is the 1-based number of the first line ended by CR alone, 0 when none; count is
    // how many such line ends there are; written is what LinesAsWritten must give.
    struct Case {
        const char* name;
        std::string bytes;
        int firstLine;
        bool throughout;
        long long count;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        { "CR alone throughout", "?a\r+b\r-c\r", 1, true, 3, { "?a", "+b", "-c" } },
        { "CR alone in a part", "?a\r\n+b\r-c\r\n-d\r\n", 2, false, 1, { "?a", "+b", "-c", "-d" } },
        { "CR alone after LF lines", "?a\n+b\n-c\r-d\r", 3, false, 2, { "?a", "+b", "-c", "-d" } },
        { "CR LF", "?a\r\n+b\r\n", 0, false, 0, { "?a", "+b" } },
        { "CR CR LF is one line end", "?a\r\r\n+b\r\n", 0, false, 0, { "?a", "+b" } },
        { "LF", "?a\n+b\n", 0, false, 0, { "?a", "+b" } },
        { "CR alone in UTF-16", tests::ToUtf16WithMark("?а\r+б\r", true), 1, true, 2, { "?а", "+б" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const checker::FileEncoding found = checker::RecogniseEncoding(c.bytes);
        EXPECT_EQ(found.firstCrOnlyLine, c.firstLine);
        EXPECT_EQ(found.crOnlyThroughout, c.throughout);
        EXPECT_EQ(found.crOnlyCount, c.count);
        EXPECT_EQ(Written(c.bytes, found), c.written);
    }
    // The whole sample with CR alone: one line for the program, sixty as written.
    const std::string sample = tests::ToCp1251(tests::QuestionFileText(tests::SampleQuestions(), "\r"));
    const checker::FileEncoding found = checker::RecogniseEncoding(sample);
    EXPECT_TRUE(found.crOnlyThroughout);
    // Without an LF the program reads the whole file as one line, while the lines as written
    // follow each CR.
    EXPECT_EQ(found.lines.size(), 1u);
    EXPECT_EQ(Written(sample, found).size(), 60u);
    EXPECT_TRUE(found.misread.empty());
}

TEST(EncodingDetection, UnicodeWithoutItsMarkIsFound)
{
    const std::string sample = tests::QuestionFileText(tests::SampleQuestions());
    struct Case {
        const char* name;
        std::string bytes;
        bool withoutMark;
        bool bigEndian;
    };
    // substr(2) cuts the two-byte mark, leaving bare UTF-16 in the stated byte order.
    const std::vector<Case> cases = {
        { "little-endian", tests::ToUtf16WithMark(sample, true).substr(2), true, false },
        { "big-endian", tests::ToUtf16WithMark(sample, false).substr(2), true, true },
        { "Latin only", tests::ToUtf16WithMark("?How\r\n+8\r\n", true).substr(2), true, false },
        { "with the mark", tests::ToUtf16WithMark(sample, true), false, false },
        { "Windows-1251", tests::ToCp1251(sample), false, false },
        { "one NUL", std::string("?a\0b\r\n+c\r\n", 10), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const checker::FileEncoding found = checker::RecogniseEncoding(c.bytes);
        EXPECT_EQ(found.utf16WithoutMark, c.withoutMark);
        // Byte order and lines are checked only where no mark is expected to be found.
        if (c.withoutMark) {
            EXPECT_EQ(found.bigEndian, c.bigEndian);
            EXPECT_EQ(Written(c.bytes, found), SplitLines(tests::Convert(c.bytes, c.bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8")));
        }
    }
}

}
