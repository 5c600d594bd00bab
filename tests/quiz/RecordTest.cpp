// SPDX-License-Identifier: GPL-3.0-or-later
// The journal record: its text, read back whole, and the reader's refusals of files that are not
// records or are cut off, each with its line; the digest and the Russian order it is read with.

#include "platform/Collation.h"
#include "platform/Sha256.h"
#include "quiz/JournalRecord.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace platform;
using namespace quiz;

namespace {

// The right options 1, 2, 3 repeated over the 15 questions, so every option number appears among
// the answers.
std::array<int, 15> Right()
{
    return { 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3 };
}

// A sound format-1 record whose hash is 64 lowercase hex characters, the form the reader requires;
// the capital-letter case below is refused. Every call formats it afresh.
std::string SoundText()
{
    return FormatRecord(SoundRecord(std::string(64, 'c'), Right()));
}

// The text with one line (counted from 1) replaced.
std::string WithLine(int number, const std::string& line)
{
    // The text is rebuilt on each call, so every replaced line starts from the same sound record.
    const std::string text = SoundText();
    std::size_t begin = 0;
    for (int i = 1; i < number; ++i)
        begin = text.find('\n', begin) + 1;
    const std::size_t end = text.find('\n', begin);
    // The tail starts at the old line's '\n', so the new line keeps its line end and the line
    // count is unchanged.
    return text.substr(0, begin) + line + text.substr(end);
}

}

TEST(Record, ARecordReadsBackAsItWasWritten)
{
    // The record is changed away from SoundRecord's values where the writer has edge cases: ё in
    // the name, an empty class, an unfinished test, grade 0 and no choice on the last question.
    JournalRecord record = SoundRecord(Sha256Hex("вопросы"), Right());
    record.name = "Ёлкина Алёна";
    record.className = "";
    record.finished = false;
    record.grade = 0;
    // The first field is the right option and the second the chosen one; 0 as the choice is
    // written as "выбран 0".
    record.answers[14] = { 3, 0 };
    const std::string text = FormatRecord(record);
    const RecordReading reading = ReadRecord(text);
    ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason;
    const JournalRecord& back = reading.record;
    EXPECT_EQ(back.programVersion, record.programVersion);
    EXPECT_EQ(back.name, record.name);
    EXPECT_EQ(back.className, record.className);
    EXPECT_EQ(back.login, record.login);
    EXPECT_EQ(back.computer, record.computer);
    EXPECT_EQ(back.start, record.start);
    EXPECT_EQ(back.end, record.end);
    EXPECT_EQ(back.finished, record.finished);
    EXPECT_EQ(back.questionFile, record.questionFile);
    EXPECT_EQ(back.questionSha256, record.questionSha256);
    for (int i = 0; i < QuestionsPerTest; ++i) {
        EXPECT_EQ(back.answers[i].right, record.answers[i].right) << i;
        EXPECT_EQ(back.answers[i].chosen, record.answers[i].chosen) << i;
    }
    EXPECT_EQ(back.score, record.score);
    EXPECT_EQ(back.grade, record.grade);
    // The text is exactly what it writes again.
    EXPECT_EQ(FormatRecord(back), text);
}

namespace {

// A record of format 2 as the program writes it for a test broken off at question 4.
JournalRecord FormatTwo()
{
    // Models a test broken off at question 4: the first four questions are shown, each with its
    // own digest. The others are reset to right 0, chosen 0, not shown and no digest. Question 4
    // has choice 0, and the score is set to 3.
    JournalRecord record = SoundRecord(Sha256Hex("вопросы"), Right());
    record.format = 2;
    record.gradingRule = 1;
    record.finished = false;
    record.grade = 0;
    for (int i = 0; i < QuestionsPerTest; ++i) {
        record.answers[i].shown = i < 4;
        if (i < 4)
            record.answers[i].digest = Sha256Hex("вопрос " + std::to_string(i));
        else
            record.answers[i] = { 0, 0, false, "" };
    }
    record.answers[3].chosen = 0;
    record.score = 3;
    return record;
}

}

TEST(Record, FormatTwoKeepsTheRuleVersionTheDigestsAndTheQuestionsNotShown)
{
    const JournalRecord record = FormatTwo();
    const std::string text = FormatRecord(record);
    EXPECT_EQ(text.substr(0, text.find('\n')), "pascal-loops: запись журнала, формат 2");
    EXPECT_NE(text.find("\nВерсия программы: 1.0\nПравила оценки: 1\nФамилия и имя: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nВопрос 1: верный 1, выбран 1, SHA-256 вопроса " + Sha256Hex("вопрос 0") + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nВопрос 4: верный 1, выбран 0, SHA-256 вопроса "), std::string::npos) << text;
    // An unshown question is written as "не показан" alone, with no right option, choice or
    // digest.
    EXPECT_NE(text.find("\nВопрос 5: не показан\nВопрос 6: не показан\n"), std::string::npos) << text;
    const RecordReading reading = ReadRecord(text);
    ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason;
    EXPECT_EQ(reading.record.format, 2);
    EXPECT_EQ(reading.record.gradingRule, 1);
    for (int i = 0; i < QuestionsPerTest; ++i) {
        EXPECT_EQ(reading.record.answers[i].shown, i < 4) << i;
        EXPECT_EQ(reading.record.answers[i].digest, record.answers[i].digest) << i;
    }
    // Format 2 round-trips to the identical text, digests and unshown lines included.
    EXPECT_EQ(FormatRecord(reading.record), text);

    // A record of format 1 stays one.
    const std::string old = SoundText();
    // A format-1 text reads as format 1 and rewrites byte for byte, so reading never turns it into
    // format 2.
    const RecordReading first = ReadRecord(old);
    ASSERT_EQ(first.problem, RecordProblem::None);
    EXPECT_EQ(first.record.format, 1);
    EXPECT_EQ(FormatRecord(first.record), old);

    // The lines of format 2 that are not what it writes.
    auto with = [&text](const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    const std::pair<std::string, std::string> wrong[] = {
        { with("Правила оценки: 1", "Правила оценки: 0"), "строка 3: версия правил оценки" },
        { with("Правила оценки: 1\n", ""), "строка 3: ожидалась строка «Правила оценки: …»" },
        { with("Вопрос 5: не показан", "Вопрос 5: верный 0, выбран 0"), "строка 17: ответ не вида" },
        { with(", SHA-256 вопроса " + Sha256Hex("вопрос 0"), ", SHA-256 вопроса abc"), "строка 13: ответ не вида" },
        { with("Вопрос 5: не показан", "Вопрос 5: не показан, SHA-256 вопроса " + std::string(64, 'a')),
            "строка 17: ответ не вида" },
    };
    for (const auto& [changed, reason] : wrong) {
        const RecordReading refused = ReadRecord(changed);
        EXPECT_EQ(refused.problem, RecordProblem::NotARecord) << reason;
        // A find result of 0 means the reason begins with the expected text, line number included.
        EXPECT_EQ(refused.reason.find(reason), 0u) << refused.reason;
    }
}

TEST(Record, ARecordWhoseLinesAllEndWithCrLfReadsAsItsLfForm)
{
    // The name's line, which is the third of format 1 and the fourth of format 2, loses its CR.
    const std::pair<std::string, int> cases[] = { { SoundText(), 3 }, { FormatRecord(FormatTwo()), 4 } };
    for (const auto& [text, nameLine] : cases) {
        std::string crlf;
        // Turns every LF into CR LF, so all lines end the same way, as a copy through a CR LF tool
        // would leave them.
        for (const char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const RecordReading lf = ReadRecord(text);
        const RecordReading reading = ReadRecord(crlf);
        ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason;
        // The crlf flag is kept on the record so FormatRecord can write the CR LF form back
        // unchanged.
        EXPECT_TRUE(reading.record.crlf);
        EXPECT_EQ(reading.record.name, lf.record.name);
        EXPECT_EQ(reading.record.score, lf.record.score);
        EXPECT_EQ(FormatRecord(reading.record), crlf);
        // One line with LF alone among CR LF ones is not what any copy makes of a record.
        std::string mixed = crlf;
        // Removes the CR before the class line, which leaves the name line ending in LF alone; its
        // number differs by format, as the cases give.
        mixed.erase(mixed.find("\r\nКласс"), 1);
        const RecordReading refused = ReadRecord(mixed);
        EXPECT_EQ(refused.problem, RecordProblem::NotARecord);
        EXPECT_EQ(refused.reason, "строка " + std::to_string(nameLine) + ": строка кончается одним LF, а первая — CR LF");
        // Cut off after a CR.
        EXPECT_EQ(ReadRecord(crlf.substr(0, crlf.size() - 1)).problem, RecordProblem::CutOff);
    }
}

TEST(Record, TheTextHasOneFieldALineUnderItsFormatLine)
{
    const std::string text = SoundText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "pascal-loops: запись журнала, формат 1");
    EXPECT_NE(text.find("\nФамилия и имя: Иванов Иван\n"), std::string::npos);
    EXPECT_NE(text.find("\nВопрос 15: верный 3, выбран 1\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29);
    EXPECT_TRUE(text.ends_with("\nОценка: 4\nКонец записи.\n"));
}

TEST(Record, ALineEndOrABadByteInAFieldCannotBreakTheRecord)
{
    JournalRecord record = SoundRecord(std::string(64, 'c'), Right());
    // LF, CR and the control byte 0x01 each become a space, and the byte 0xFF, which is not valid
    // UTF-8, becomes U+FFFD. So a field cannot start a line that would read as a grade.
    record.name = "Иванов\nОценка: 5\r\x01\xff";
    // A lone 0x85 byte is not valid UTF-8 and becomes U+FFFD, while C2 85 is the C1 control U+0085
    // and becomes a space, as the expected "pc\xEF\xBF\xBD " shows.
    record.computer = std::string("pc\x85") + "\xC2\x85";
    const RecordReading reading = ReadRecord(FormatRecord(record));
    ASSERT_EQ(reading.problem, RecordProblem::None) << reading.reason;
    EXPECT_EQ(reading.record.name, "Иванов Оценка: 5  \xEF\xBF\xBD");
    EXPECT_EQ(reading.record.computer, "pc\xEF\xBF\xBD ");
}

TEST(Record, TheReaderSaysWhyAFileIsNotARecordOrIsCutOff)
{
    const std::string sound = SoundText();
    struct Case {
        const char* what;
        std::string text;
        RecordProblem problem;
        int line;
        const char* reason; // a part of the reason
    };
    const Case cases[] = {
        { "empty", "", RecordProblem::CutOff, 1, "файл пуст" },
        { "a question file", "?Вопрос\n+да\n-нет\n-может быть\n", RecordProblem::NotARecord, 1, "не называет формат" },
        { "another format", WithLine(1, "pascal-loops: запись журнала, формат 3"), RecordProblem::NotARecord, 1,
            "формат «3»" },
        { "cut in the first line", sound.substr(0, 10), RecordProblem::CutOff, 1, "посреди строки" },
        { "cut after a line", sound.substr(0, sound.find("Класс")), RecordProblem::CutOff, 4, "перед этой строкой" },
        { "cut inside a value", sound.substr(0, sound.find("Иванов") + 4), RecordProblem::CutOff, 3, "посреди строки" },
        { "cut inside a character", sound.substr(0, sound.find("Иванов") + 1), RecordProblem::CutOff, 3,
            "посреди строки" },
        { "no line end at the last line", sound.substr(0, sound.size() - 1), RecordProblem::CutOff, 29,
            "посреди строки" },
        { "text after the record", sound + "ещё\n", RecordProblem::NotARecord, 30, "после конца записи" },
        { "lines swapped", WithLine(3, "Класс: 9А"), RecordProblem::NotARecord, 3, "Фамилия и имя" },
        { "an empty name", WithLine(3, "Фамилия и имя: "), RecordProblem::NotARecord, 3, "имя пусто" },
        { "a long name", WithLine(3, "Фамилия и имя: " + std::string(101, 'x')), RecordProblem::NotARecord, 3,
            "длиннее 100" },
        { "a long class", WithLine(4, "Класс: " + std::string(21, 'x')), RecordProblem::NotARecord, 4, "длиннее 20" },
        { "a time without its offset", WithLine(7, "Начало: 2026-12-17T14:20:05"), RecordProblem::NotARecord, 7,
            "не время" },
        { "a day that is not", WithLine(8, "Конец: 2026-02-30T14:31:40+03:00"), RecordProblem::NotARecord, 8,
            "не время" },
        { "finished neither yes nor no", WithLine(9, "Пройден до конца: 1"), RecordProblem::NotARecord, 9, "«да»" },
        { "a short hash", WithLine(11, "SHA-256 файла вопросов: abc"), RecordProblem::NotARecord, 11, "64" },
        { "a hash in capitals", WithLine(11, "SHA-256 файла вопросов: " + std::string(64, 'C')),
            RecordProblem::NotARecord, 11, "64" },
        { "an option 4", WithLine(12, "Вопрос 1: верный 4, выбран 1"), RecordProblem::NotARecord, 12, "ответ не вида" },
        { "a question out of order", WithLine(13, "Вопрос 3: верный 2, выбран 2"), RecordProblem::NotARecord, 13,
            "Вопрос 2" },
        { "a score of 16", WithLine(27, "Баллы: 16"), RecordProblem::NotARecord, 27, "от 0 до 15" },
        { "a score with a leading zero", WithLine(27, "Баллы: 011"), RecordProblem::NotARecord, 27, "от 0 до 15" },
        { "a grade of 1", WithLine(28, "Оценка: 1"), RecordProblem::NotARecord, 28, "0, 2, 3, 4 или 5" },
        { "no closing line", WithLine(29, "Конец"), RecordProblem::NotARecord, 29, "Конец записи." },
        { "a CR line end", WithLine(2, "Версия программы: 1.0\r"), RecordProblem::NotARecord, 2, "управляющий" },
        // C1 controls, which the writer never writes: U+0098 (the fuzzer's find), U+0080, U+009F.
        { "a C1 control U+0098", WithLine(3, "Фамилия и имя: н\xC2\x98"), RecordProblem::NotARecord, 3, "управляющий" },
        { "a C1 control U+0080", WithLine(5, "Учётная запись: a\xC2\x80"), RecordProblem::NotARecord, 5, "управляющий" },
        { "a C1 control U+009F", WithLine(6, "Компьютер: \xC2\x9Fpc"), RecordProblem::NotARecord, 6, "управляющий" },
        { "Windows-1251 bytes", WithLine(3, "Фамилия и имя: \xC8\xE2\xE0\xED"), RecordProblem::NotARecord, 3, "UTF-8" },
        { "too large", sound + std::string(kRecordMaximumSize, 'x'), RecordProblem::NotARecord, 1, "больше" },
    };
    for (const Case& c : cases) {
        // Each case checks four things: the kind of problem, the line, that the reason contains
        // the expected part, and that the reason starts with "строка N: " for that same line.
        const RecordReading reading = ReadRecord(c.text);
        EXPECT_EQ(reading.problem, c.problem) << c.what << ": " << reading.reason;
        EXPECT_EQ(reading.line, c.line) << c.what << ": " << reading.reason;
        EXPECT_NE(reading.reason.find(c.reason), std::string::npos) << c.what << ": " << reading.reason;
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        EXPECT_EQ(reading.reason.rfind("строка " + std::to_string(c.line) + ": ", 0), 0u) << c.what;
    }
}

TEST(Record, EveryCutOfASoundRecordIsCutOffNeverSound)
{
    const std::string sound = SoundText();
    // Every proper prefix, from the empty text up to the text missing its last byte, must read as
    // CutOff, never as sound and never as NotARecord; this includes cuts inside a multibyte
    // character.
    for (std::size_t length = 0; length < sound.size(); ++length)
        EXPECT_EQ(ReadRecord(sound.substr(0, length)).problem, RecordProblem::CutOff) << length;
}

TEST(RecordHash, Sha256OfKnownTexts)
{
    // The expected digests of the empty text and of "abc" pin the hex output to lowercase and 64
    // characters.
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ScratchFolder folder;
    WriteText(folder / "file", "abc");
    std::string hex;
    EXPECT_EQ(Sha256OfFile(folder / "file", hex), 0);
    EXPECT_EQ(hex, Sha256Hex("abc"));
    // A missing file returns ENOENT and leaves hex empty; the call clears it even though the
    // previous call had set it.
    EXPECT_EQ(Sha256OfFile(folder / "missing", hex), ENOENT);
    EXPECT_TRUE(hex.empty());
}

TEST(RecordCollation, RussianOrderPutsYoAfterYeAndNumbersByValue)
{
    // Checks the order Russian sorts names and classes in: ё after е and before ж, a lowercase
    // spelling before its capitalised one, a name before its longer form, the number in a class by
    // its value so 9А precedes 10А, and the empty string first.
    const RussianCollator collator;
    // Each pair in the order Russian sorts it.
    const std::pair<const char*, const char*> pairs[] = {
        { "Елкин", "Ёлкин" },
        { "Ежов", "Ёлкин" },
        { "Ёлкин", "Жуков" },
        { "Абрамов", "Яковлев" },
        { "иванов", "Иванов" },
        { "Иванов", "Иванова" },
        { "9А", "10А" },
        { "10А", "10Б" },
        { "", "1А" },
    };
    for (const auto& [first, second] : pairs) {
        // Each pair is checked both ways, so Compare must reverse its sign when its arguments are
        // swapped, not just return nonzero.
        EXPECT_LT(collator.Compare(first, second), 0) << first << " < " << second;
        EXPECT_GT(collator.Compare(second, first), 0) << second << " > " << first;
    }
    EXPECT_EQ(collator.Compare("Сидоров", "Сидоров"), 0);
}
