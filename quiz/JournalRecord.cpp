// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/JournalRecord.h"

#include "platform/Encoding.h"
#include "platform/LocalTime.h"

#include <functional>
#include <vector>

namespace quiz {

namespace {

const std::string kFormatPrefix = "pascal-loops: запись журнала, формат ";
const std::string kLastLine = "Конец записи.";

// Each key ends with its space, so the value begins right after it and any further leading space
// belongs to the value.
const char* const kVersionKey = "Версия программы: ";
const char* const kNameKey = "Фамилия и имя: ";
const char* const kClassKey = "Класс: ";
const char* const kLoginKey = "Учётная запись: ";
const char* const kComputerKey = "Компьютер: ";
const char* const kStartKey = "Начало: ";
const char* const kEndKey = "Конец: ";
const char* const kFinishedKey = "Пройден до конца: ";
const char* const kQuestionFileKey = "Файл вопросов: ";
const char* const kShaKey = "SHA-256 файла вопросов: ";
const char* const kScoreKey = "Баллы: ";
const char* const kGradeKey = "Оценка: ";

std::string QuestionKey(int number)
{
    return "Вопрос " + std::to_string(number) + ": ";
}

// Gives exactly the shape the question fields of Fields parse back; it stays one digit each only
// while right and chosen are 0 to 3.
std::string AnswerValue(const RecordAnswer& answer)
{
    return "верный " + std::to_string(answer.right) + ", выбран " + std::to_string(answer.chosen);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so well-formed text counts
// each character once; a Cyrillic letter's two bytes count as one.
std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Only ASCII controls and DEL are found here; lines reach this after the UTF-8 check.
bool HasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// A small whole number of at most two digits, without a sign or leading zeros.
bool SmallNumber(std::string_view text, int lowest, int highest, int& value)
{
    // "7" and "15" pass, while "", "07" and "123" are refused before any digit is read.
    if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // The range is checked only after every character proved a digit.
    return value >= lowest && value <= highest;
}

// The expected line: its key, and the check of its value, which fills the record and gives the
// reason it refuses the value (empty when the value is good).
struct Field {
    std::string key;
    std::function<std::string(std::string_view, JournalRecord&)> read;
};

// `out` is set only when the value is accepted; the limit counts characters, not bytes.
std::string TextValue(std::string_view value, std::size_t longest, bool mayBeEmpty, const char* what, std::string& out)
{
    if (value.empty() && !mayBeEmpty)
        return std::string(what) + " пусто";
    if (CharacterCount(value) > longest)
        return std::string(what) + " длиннее " + std::to_string(longest) + " знаков";
    out = std::string(value);
    return {};
}

std::string TimeValue(std::string_view value, const char* what, std::string& out)
{
    platform::LocalTimeStamp stamp;
    if (!platform::ParseLocalIso8601(value, stamp))
        return std::string(what) + " — не время вида 2026-12-17T14:31:40+03:00";
    // The value is kept as written, not rebuilt from the parsed stamp.
    out = std::string(value);
    return {};
}

// The order of the pushes is the order of the lines: ReadRecord takes field number-2 for line
// `number`, and FormatRecord writes the same sequence by hand, so both must change together.
std::vector<Field> Fields()
{
    std::vector<Field> fields;
    fields.push_back({ kVersionKey, [](std::string_view v, JournalRecord& r) {
        return TextValue(v, 40, false, "номер версии программы", r.programVersion); } });
    fields.push_back({ kNameKey, [](std::string_view v, JournalRecord& r) {
        return TextValue(v, kRecordNameLength, false, "имя", r.name); } });
    fields.push_back({ kClassKey, [](std::string_view v, JournalRecord& r) {
        return TextValue(v, kRecordClassLength, true, "класс", r.className); } });
    fields.push_back({ kLoginKey, [](std::string_view v, JournalRecord& r) {
        return TextValue(v, 256, true, "учётная запись", r.login); } });
    fields.push_back({ kComputerKey, [](std::string_view v, JournalRecord& r) {
        return TextValue(v, 256, true, "имя компьютера", r.computer); } });
    fields.push_back({ kStartKey, [](std::string_view v, JournalRecord& r) { return TimeValue(v, "начало", r.start); } });
    fields.push_back({ kEndKey, [](std::string_view v, JournalRecord& r) { return TimeValue(v, "конец", r.end); } });
    fields.push_back({ kFinishedKey, [](std::string_view v, JournalRecord& r) -> std::string {
        if (v == "да")
            r.finished = true;
        else if (v == "нет")
            r.finished = false;
        else
            return "вместо «да» или «нет» стоит другое";
        return {};
    } });
    fields.push_back({ kQuestionFileKey, [](std::string_view v, JournalRecord& r) {
        return TextValue(v, 4096, false, "имя файла вопросов", r.questionFile); } });
    fields.push_back({ kShaKey, [](std::string_view v, JournalRecord& r) -> std::string {
        // Only lowercase hexadecimal digits pass; an uppercase digest is refused.
        if (v.size() != 64 || v.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return "SHA-256 — не 64 шестнадцатеричные цифры";
        r.questionSha256 = std::string(v);
        return {};
    } });
    for (int number = 1; number <= QuestionsPerTest; ++number) {
        fields.push_back({ QuestionKey(number), [number](std::string_view v, JournalRecord& r) -> std::string {
            // "верный R, выбран C" with R and C from 0 to 3.
            const std::string_view right = "верный ";
            const std::string_view chosen = ", выбран ";
            RecordAnswer answer;
            // The length test fixes one digit after each fixed part before any substring is
            // compared, so "верный 10, выбран 2" fails here.
            if (v.size() != right.size() + 1 + chosen.size() + 1 || v.substr(0, right.size()) != right
                || v.substr(right.size() + 1, chosen.size()) != chosen
                || !SmallNumber(v.substr(right.size(), 1), 0, 3, answer.right)
                || !SmallNumber(v.substr(v.size() - 1), 0, 3, answer.chosen))
                return "ответ не вида «верный 0–3, выбран 0–3»";
            // The answer is stored only when the whole value passes; any other RecordAnswer field
            // takes its default.
            r.answers[number - 1] = answer;
            return {};
        } });
    }
    fields.push_back({ kScoreKey, [](std::string_view v, JournalRecord& r) -> std::string {
        if (!SmallNumber(v, 0, QuestionsPerTest, r.score))
            return "баллы — не число от 0 до 15";
        return {};
    } });
    fields.push_back({ kGradeKey, [](std::string_view v, JournalRecord& r) -> std::string {
        // Grade 1 is refused; 0 passes, which Finish gives a broken-off test.
        if (!SmallNumber(v, 0, 5, r.grade) || r.grade == 1)
            return "оценка — не 0, 2, 3, 4 или 5";
        return {};
    } });
    return fields;
}

const std::vector<Field>& TheFields()
{
    // Built once, on the first call, as a function-local static.
    static const std::vector<Field> fields = Fields();
    return fields;
}

RecordReading Problem(RecordProblem problem, int line, std::string reason)
{
    RecordReading reading;
    reading.problem = problem;
    reading.line = line;
    // The reason is prefixed with the line number, so the message alone says where the fault lies.
    reading.reason = "строка " + std::to_string(line) + ": " + std::move(reason);
    return reading;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps, so a prefix longer than the text simply fails; called with the key first, it
    // asks whether the line could be the start of the key.
    return text.substr(0, prefix.size()) == prefix;
}

}

// Rewrites a value so that it can never break the one-line-per-field layout: ASCII and C1 control
// characters, a newline among them, become spaces, and each byte that starts no valid sequence
// becomes a three-byte replacement sequence; "a\nb" gives "a b".
std::string RecordFieldText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
            ++i;
            continue;
        }
        // The length comes from the lead byte; a stray continuation byte gives 1 and so falls to
        // the replacement below.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        const std::string_view sequence = text.substr(i, length);
        // A sequence cut short by the end of the text fails the size test and is replaced byte by
        // byte.
        if (length > 1 && sequence.size() == length && platform::IsValidUtf8(sequence)) {
            // C1 control characters (U+0080..U+009F) are control characters too.
            if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0)
                out += ' ';
            else
                out += sequence;
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the bytes after it are looked at afresh as possible
            // lead bytes.
            ++i;
        }
    }
    return out;
}

// Keys are written as they are and every value goes through RecordFieldText; every line ends with
// '\n', the last one included, as ReadRecord requires.
std::string FormatRecord(const JournalRecord& record)
{
    std::string text = kFormatPrefix + std::to_string(kRecordFormatVersion) + "\n";
    auto line = [&text](const std::string& key, const std::string& value) {
        text += key;
        text += RecordFieldText(value);
        text += '\n';
    };
    line(kVersionKey, record.programVersion);
    line(kNameKey, record.name);
    line(kClassKey, record.className);
    line(kLoginKey, record.login);
    line(kComputerKey, record.computer);
    line(kStartKey, record.start);
    line(kEndKey, record.end);
    line(kFinishedKey, record.finished ? "да" : "нет");
    line(kQuestionFileKey, record.questionFile);
    line(kShaKey, record.questionSha256);
    for (int number = 1; number <= QuestionsPerTest; ++number)
        line(QuestionKey(number), AnswerValue(record.answers[number - 1]));
    line(kScoreKey, std::to_string(record.score));
    line(kGradeKey, std::to_string(record.grade));
    text += kLastLine + "\n";
    return text;
}

RecordReading ReadRecord(std::string_view text)
{
    // An empty file counts as cut off, not as a wrong file.
    if (text.empty())
        return Problem(RecordProblem::CutOff, 1, "файл пуст");
    // The size is bounded before any line is scanned.
    if (text.size() > kRecordMaximumSize)
        return Problem(RecordProblem::NotARecord, 1, "файл больше, чем бывает запись");

    const std::vector<Field>& fields = TheFields();
    // The format line, one line for each field, and the last line.
    const int lineCount = static_cast<int>(fields.size()) + 2;
    RecordReading reading;
    std::size_t position = 0;
    for (int number = 1; number <= lineCount; ++number) {
        const std::size_t newline = text.find('\n', position);
        const bool whole = newline != std::string_view::npos;
        const std::string_view line = text.substr(position, whole ? newline - position : std::string_view::npos);
        // Without a newline the position jumps to the end, so any later lines come out empty and
        // unterminated.
        position = whole ? newline + 1 : text.size();

        std::string expectedKey;
        if (number == 1)
            expectedKey = kFormatPrefix;
        else if (number == lineCount)
            expectedKey = kLastLine;
        else
            expectedKey = fields[static_cast<std::size_t>(number - 2)].key;

        // A line without a newline is called cut off only when it fits the expected line: "Конец
        // записи." without its final newline, or the empty rest after a last newline, gives
        // CutOff; anything else falls through to the checks below.
        if (!whole) {
            // The file stops inside this line: it was cut off if what is there could be the start
            // of the line a record has here.
            if (StartsWith(expectedKey, line) || StartsWith(line, expectedKey))
                return Problem(RecordProblem::CutOff, number,
                    line.empty() ? "файл обрывается перед этой строкой" : "файл обрывается посреди строки");
        }
        // These run before any key is compared, so a carriage return left by CRLF line ends makes
        // the file NotARecord.
        if (!platform::IsValidUtf8(line))
            return Problem(RecordProblem::NotARecord, number, "текст не в UTF-8");
        if (HasControlCharacter(line))
            return Problem(RecordProblem::NotARecord, number, "в строке управляющий символ");

        if (number == 1) {
            if (!StartsWith(line, kFormatPrefix))
                return Problem(RecordProblem::NotARecord, 1, "первая строка не называет формат записи журнала");
            // The message quotes whatever follows the prefix, so another format's number is named
            // as found.
            if (line != kFormatPrefix + std::to_string(kRecordFormatVersion))
                return Problem(RecordProblem::NotARecord, 1,
                    "формат «" + std::string(line.substr(kFormatPrefix.size())) + "» этой версией не читается");
            continue;
        }
        if (number == lineCount) {
            if (line != kLastLine)
                return Problem(RecordProblem::NotARecord, number, "вместо «" + kLastLine + "» стоит другое");
            continue;
        }
        const Field& field = fields[static_cast<std::size_t>(number - 2)];
        if (!StartsWith(line, field.key))
            return Problem(RecordProblem::NotARecord, number, "ожидалась строка «" + field.key + "…»");
        // The reader gets the text after the key and fills reading.record as it goes; the record
        // is returned only when every line has passed.
        const std::string refused = field.read(line.substr(field.key.size()), reading.record);
        if (!refused.empty())
            return Problem(RecordProblem::NotARecord, number, refused);
    }
    // Any byte after the last line's newline, even one more empty line, makes the file NotARecord
    // at the line after the last.
    if (position != text.size())
        return Problem(RecordProblem::NotARecord, lineCount + 1, "после конца записи есть текст");
    return reading;
}

}
