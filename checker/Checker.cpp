// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Checker.h"

#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "src/Unit2.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>

using platform::LineEncoding;

namespace checker {

namespace {

// ---------------------------------------------------------------------------------------------
// Characters of UTF-8 text

// The first `limit` characters of UTF-8 text as code points. The reader gives valid UTF-8 only.
// A line may be hundreds of megabytes long, so only as much as is needed is decoded.
std::u32string CodePoints(std::string_view text, std::size_t limit = std::string::npos)
{
    // Decodes by the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
    // four. Continuation bytes give six bits each, and the inner loop stops at the end of the
    // text. Example: "Ё" is D0 81, so c starts as 0x10 and becomes (0x10 << 6) | 0x01 = U+0401.
    // Decoding stops once `limit` code points are out.
    std::u32string result;
    for (std::size_t i = 0; i < text.size() && result.size() < limit;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        result.push_back(c);
        i += length;
    }
    return result;
}

std::string FromCodePoints(const std::u32string& text)
{
    std::string result;
    for (char32_t c : text)
        platform::AppendUtf8(c, result);
    return result;
}

bool IsControl(char32_t c)
{
    // Tab is left out here because callers treat it apart. Quoted shows a tab as a blank, CutAfter
    // blanks it, and CheckControlCharacters never reports it.
    return (c < 0x20 && c != '\t') || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The number of characters of UTF-8 text.
std::size_t CharacterCount(std::string_view text)
{
    // Counts every byte that is not a continuation byte (10xxxxxx), so each character counts once.
    // Example: "Ёж" is four bytes and counts 2.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// UTF-8 text without its first character, the marker.
std::string_view AfterMarker(std::string_view text)
{
    return text.substr(platform::Utf8PrefixLength(text, 1));
}

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string Trimmed(std::string_view text)
{
    // Only spaces and tabs are trimmed, as in IsBlank. A text of blanks alone, or an empty one,
    // gives an empty string.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A piece of a line fit to be quoted in one line of output: control characters become "?",
// and a long piece is cut to its first `limit` characters with "…".
std::string Quoted(const std::u32string& text, std::size_t limit = 60)
{
    // `shown` keeps at most `limit` characters. The "…" is added only when `text` holds more than
    // that, so callers must decode at least limit + 1 characters for the cut to show.
    std::u32string shown = text.substr(0, limit);
    for (char32_t& c : shown) {
        if (IsControl(c) || c == '\t')
            c = c == '\t' ? U' ' : U'?';
    }
    std::string result = "«" + FromCodePoints(shown);
    if (text.size() > limit)
        result += "…";
    return result + "»";
}

std::string Quoted(std::string_view text, std::size_t limit = 60)
{
    // Decodes limit + 1 characters, one more than is shown, so the overload above can tell a cut
    // text from one that fits. A 61-character text gets "…" and a 60-character one does not.
    return Quoted(CodePoints(text, limit + 1), limit);
}

// The end of the part that shows, for a text cut off after `shown` characters.
std::string CutAfter(const std::string& text, std::size_t shown)
{
    // Keeps the last 30 of the first `shown` characters, so the message shows where the visible
    // part ends. Example: shown = 45 gives from = 15, characters 15..44, and a leading "…". With
    // shown = 20, from is 0 and no "…" is added.
    const std::u32string characters = CodePoints(text, shown);
    const std::size_t take = std::min<std::size_t>(shown, characters.size());
    const std::size_t from = take > 30 ? take - 30 : 0;
    std::u32string tail = characters.substr(from, take - from);
    for (char32_t& c : tail) {
        if (IsControl(c) || c == '\t')
            c = U' ';
    }
    // Blanks at the end are dropped after tabs and controls have become blanks, so the quote never
    // ends in white space.
    while (!tail.empty() && tail.back() == U' ')
        tail.pop_back();
    return "«" + std::string(from > 0 ? "…" : "") + FromCodePoints(tail) + "»";
}

// How a marker character is named in a message.
std::string MarkerName(char32_t marker)
{
    // Gives the genitive form, because the message reads "начинается с …". A space and a tab get
    // words, other controls a generic name, and anything else is quoted as itself.
    switch (marker) {
    case U' ':
        return "пробела";
    case U'\t':
        return "табуляции";
    default:
        break;
    }
    if (IsControl(marker))
        return "управляющего символа";
    return "«" + FromCodePoints(std::u32string(1, marker)) + "»";
}

const char* EncodingName(LineEncoding encoding)
{
    // Any encoding other than Utf8 is named Windows-1251.
    return encoding == LineEncoding::Utf8 ? "UTF-8" : "Windows-1251";
}

// "вопросы 10–15 будут пустыми" or "вопрос 15 будет пустым".
std::string EmptyQuestions(int first)
{
    // Called with the first empty question. Example: 10 gives "вопросы 10–15 будут пустыми". Any
    // value of 15 or more gives the singular form for question 15 alone.
    if (first >= 15)
        return "вопрос 15 будет пустым";
    return "вопросы " + std::to_string(first) + "–15 будут пустыми";
}

Diagnostic Make(int line, Severity severity, std::string text, int column = 0)
{
    // A column of 0 means the whole line; FormatDiagnostic then prints no column.
    return { line, column, severity, std::move(text) };
}

// ---------------------------------------------------------------------------------------------
// The checks of one line

void CheckControlCharacters(int lineNumber, const std::string& text, std::vector<Diagnostic>& out)
{
    // The controls are U+0000..U+001F and U+007F, one byte each in UTF-8, and U+0080..U+009F,
    // whose UTF-8 form is C2 80..C2 9F; the column counts the characters before.
    std::size_t characters = 0;
    // Continuation bytes are skipped, so `characters` counts code points and gives a 1-based
    // column. Example: in "ab\x01" the control is at column 3.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        ++characters;
        char32_t c = byte;
        // Only lead byte C2 can start a C1 control. Its second byte rebuilt as (b & 0x3F) | 0x80
        // gives U+0080..U+00BF, and IsControl keeps just U+0080..U+009F. Other lead bytes stay at
        // 0xC3 or above and never match.
        if (byte == 0xC2 && i + 1 < text.size())
            c = (static_cast<unsigned char>(text[i + 1]) & 0x3F) | 0x80;
        if (!IsControl(c))
            continue;
        const int column = static_cast<int>(characters);
        if (c == 0) {
            out.push_back(Make(lineNumber, Severity::Error,
                "в строке нулевой байт (NUL): такого символа в тексте не бывает, студент увидит на его месте "
                "пустое место или квадратик; похоже, в файл попали двоичные данные или он сохранён в "
                "кодировке, которую программа не читает. Удалите этот символ или сохраните файл заново как текст",
                column));
        } else {
            char code[16];
            // Example: ESC prints as "U+001B" and NEL as "U+0085".
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            out.push_back(Make(lineNumber, Severity::Error,
                std::string("в строке управляющий символ ") + code
                    + ": студент увидит на его месте пустое место или квадратик. Удалите этот символ",
                column));
        }
        return; // one diagnostic a line is enough to send the teacher there
    }
}

void CheckQuestionLine(int lineNumber, int question, const std::string& text, std::vector<Diagnostic>& out)
{
    // CheckLines calls this only for lines that are not blank, so `characters[0]` exists.
    // Sixty-two code points are the marker plus 61, enough for Quoted to show 60 and tell whether
    // to add "…".
    const std::u32string characters = CodePoints(text, 62);
    if (characters[0] == U'+' || characters[0] == U'-') {
        out.push_back(Make(lineNumber, Severity::Warning,
            "строка вопроса " + std::to_string(question) + " начинается с «" + FromCodePoints(characters.substr(0, 1))
                + "», как вариант ответа: вероятно, блоки сдвинуты (выше лишняя или недостающая строка), и "
                  "студент увидит вместо вопроса " + Quoted(characters.substr(1))
                + ". Проверьте, что у каждого вопроса ровно четыре строки"));
    }
    // The first character is dropped as the marker whatever it is. A line of just that character
    // and blanks therefore leaves the question with no text.
    if (IsBlank(AfterMarker(text))) {
        out.push_back(Make(lineNumber, Severity::Error,
            "у вопроса " + std::to_string(question) + " нет текста после маркера: студент увидит только «Вопрос №"
                + std::to_string(question)
                + ".». Напишите текст вопроса сразу после первого символа строки (первый символ программа "
                  "отбрасывает)"));
    }
}

void CheckOptionLine(int lineNumber, int question, int option, const std::string& text, std::vector<Diagnostic>& out)
{
    // Same precondition and limit as CheckQuestionLine: the line is not blank, and 62 characters
    // allow a 60-character quote with its "…".
    const std::u32string characters = CodePoints(text, 62);
    const std::string which = "вариант " + std::to_string(option) + " вопроса " + std::to_string(question);
    const char32_t marker = characters[0];
    if (marker != U'+' && marker != U'-') {
        // Column 1 points at the marker itself. Whatever stands there is still dropped, so the
        // rest is quoted as what the student would see.
        out.push_back(Make(lineNumber, Severity::Error,
            "строка варианта " + std::to_string(option) + " вопроса " + std::to_string(question)
                + " начинается с " + MarkerName(marker)
                + ", а не с «+» или «-»: программа отбросит этот первый символ как маркер, и студент увидит "
                + Quoted(characters.substr(1))
                + " как неверный вариант. Поставьте в начале строки «+», если вариант верный, или «-», если нет",
            1));
    }
    if (IsBlank(AfterMarker(text))) {
        out.push_back(Make(lineNumber, Severity::Error,
            "у варианта " + std::to_string(option) + " вопроса " + std::to_string(question)
                + " нет текста после маркера: студент увидит пустой вариант ответа. Напишите текст варианта "
                  "после «+» или «-»"));
    }
}

// The checks of a whole block: its right option and its repeated options.
void CheckBlock(const FileLines& file, int question, std::vector<Diagnostic>& out)
{
    // `first` is 0-based, so the question line is reported as first + 1 and option k as first + 1
    // + k. The caller passes only complete blocks, so all three option lines exist.
    const int first = (question - 1) * kLinesPerBlock; // index of the question line
    std::vector<int> plusOptions;
    std::array<std::string, 3> texts;
    for (int option = 1; option <= 3; ++option) {
        const std::string& line = file.lines[first + option].text;
        // Only a literal '+' as the first byte marks a right option. A blank before it leaves the
        // option unmarked.
        if (!line.empty() && line[0] == '+')
            plusOptions.push_back(option);
        // The texts are compared without marker and end blanks, so "+да" and "- да " count as
        // repeats.
        texts[option - 1] = Trimmed(AfterMarker(line));
    }
    const std::string number = std::to_string(question);
    if (plusOptions.empty()) {
        out.push_back(Make(first + 1, Severity::Error,
            "в вопросе " + number
                + " нет верного ответа: ни одна из трёх строк вариантов не начинается с «+», поэтому на этом "
                  "вопросе никто не получит балл. Поставьте «+» в начале строки верного варианта"));
    } else if (plusOptions.size() > 1) {
        // Reported on the second marked option's line. With three marks the message lists all of
        // them; with two it names both, and plusOptions.back() names the one counted.
        const int second = plusOptions[1];
        out.push_back(Make(first + 1 + second, Severity::Error,
            "в вопросе " + number + " второй вариант с «+» ("
                + (plusOptions.size() > 2 ? std::string("варианты 1, 2 и 3")
                                          : "варианты " + std::to_string(plusOptions[0]) + " и " + std::to_string(second))
                + "): программа засчитает только последний отмеченный, вариант "
                + std::to_string(plusOptions.back())
                + ", а студент, выбравший другой, балла не получит. Оставьте «+» только у одного варианта, у "
                  "остальных поставьте «-»"));
    }
    for (int option = 2; option <= 3; ++option) {
        // Empty options are left out; they are already reported as having no text after the
        // marker.
        if (texts[option - 1].empty())
            continue;
        for (int earlier = 1; earlier < option; ++earlier) {
            if (texts[earlier - 1] == texts[option - 1]) {
                out.push_back(Make(first + 1 + option, Severity::Warning,
                    "вариант " + std::to_string(option) + " вопроса " + number + " повторяет вариант "
                        + std::to_string(earlier) + ": студент увидит два одинаковых ответа "
                        + Quoted(texts[option - 1]) + ". Измените один из них"));
                // One warning for each option, against its first match only. Example: "да", "да",
                // "да" warns that option 2 repeats 1 and option 3 repeats 1.
                break;
            }
        }
    }
}

void CheckMissingLines(const FileLines& file, std::vector<Diagnostic>& out)
{
    const int count = static_cast<int>(file.lines.size());
    if (count >= kTestLines)
        return;
    // Worked example with four lines a block: count = 41 gives complete = 10 and rest = 1.
    // Question 11 has only its question line, and questions 12–15 are empty. With count = 40, rest
    // is 0 and questions 11–15 are empty.
    const int complete = count / kLinesPerBlock;
    const int rest = count % kLinesPerBlock;
    std::string text = "в файле " + CountOf(count, "строка", "строки", "строк")
        + ", а тест читает 60 (15 вопросов по 4 строки): ";
    if (rest == 0) {
        text += EmptyQuestions(complete + 1) + ": студент увидит «Вопрос №" + std::to_string(complete + 1)
            + ".» без текста и три пустых варианта, на которых нельзя получить балл";
    } else {
        const int partial = complete + 1;
        text += "у вопроса " + std::to_string(partial) + " ";
        if (rest == 1)
            text += "нет ни одного варианта ответа (студент увидит три пустых варианта)";
        else if (rest == 2)
            text += "нет вариантов 2 и 3 (студент увидит их пустыми)";
        else
            text += "нет варианта 3 (студент увидит его пустым)";
        // Questions after the partial one are named only when the partial one is not the last, so
        // EmptyQuestions never gets 16.
        if (partial < 15)
            text += ", а " + EmptyQuestions(partial + 1);
    }
    text += ". Допишите недостающие строки";
    // Reported on the first missing line, the one after the file's last.
    out.push_back(Make(count + 1, Severity::Error, std::move(text)));
}

void CheckEncodings(const FileLines& file, std::vector<Diagnostic>& out)
{
    int utf8 = 0;
    int cp1251 = 0;
    int firstUtf8 = 0;
    int firstCp1251 = 0;
    // Lines with any other encoding value count toward neither total. The post-increment test
    // records the 1-based number of each encoding's first line only.
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const LineEncoding encoding = file.lines[i].encoding;
        if (encoding == LineEncoding::Utf8 && utf8++ == 0)
            firstUtf8 = static_cast<int>(i + 1);
        if (encoding == LineEncoding::Windows1251 && cp1251++ == 0)
            firstCp1251 = static_cast<int>(i + 1);
    }
    if (utf8 == 0 || cp1251 == 0)
        return;
    // The rarer encoding is the odd one out; with as many lines of each, the one that starts
    // later is taken to be the one added to the file.
    const bool rarerIsUtf8 = utf8 < cp1251 || (utf8 == cp1251 && firstUtf8 > firstCp1251);
    const LineEncoding rarer = rarerIsUtf8 ? LineEncoding::Utf8 : LineEncoding::Windows1251;
    const LineEncoding usual = rarerIsUtf8 ? LineEncoding::Windows1251 : LineEncoding::Utf8;
    const int rarerCount = rarerIsUtf8 ? utf8 : cp1251;
    const int line = rarerIsUtf8 ? firstUtf8 : firstCp1251;
    out.push_back(Make(line, Severity::Warning,
        std::string("строки файла в разных кодировках: ")
            + (rarerCount == 1 ? std::string("эта строка")
                               : "эта и ещё " + CountOf(rarerCount - 1, "строка", "строки", "строк"))
            + " в " + EncodingName(rarer) + ", остальные с русскими буквами в " + EncodingName(usual)
            + ". Программа читает каждую строку отдельно, и студент увидит эту строку так: "
            + Quoted(file.lines[line - 1].text)
            + "; если там непонятные буквы, сохраните весь файл заново в одной кодировке"));
}

}

// ---------------------------------------------------------------------------------------------
// Reading

int ReadFileLines(const std::string& path, FileLines& file)
{
    using namespace platform;
    file = {};
    // The result is discarded. Only the codes read after each step below decide what is returned.
    platform::IOResult();
    TextFile text;
    AssignFile(text, path);
    Reset(text);
    if (const int code = IOResult())
        return code;
    std::string line;
    // Eof is asked before each ReadLn, and every step's code is checked at once. A failing step
    // returns its nonzero code, so 0 means the whole file was read and closed.
    for (;;) {
        const bool end = Eof(text);
        if (const int code = IOResult())
            return code;
        if (end)
            break;
        ReadLn(text, line);
        if (const int code = IOResult())
            return code;
        // `lineCount` counts every line, but only the first kTestLines are kept. A later line sets
        // textAfterTest only if it holds more than blanks.
        ++file.lineCount;
        if (file.lineCount <= kTestLines)
            file.lines.push_back({ line, text.LastLineEncoding() });
        else if (!IsBlank(line))
            file.textAfterTest = true;
    }
    CloseFile(text);
    return IOResult();
}

int ReadShownQuestions(const std::string& path, std::vector<ShownQuestion>& questions)
{
    questions.clear();
    platform::IOResult();
    // StartTest, with the file's name in place of the fixed one.
    try {
        // Reads through the test's shared state (Score, QuestionNumber, QuestionFile,
        // QuestionText, Answers, RightAnswer) the same way the test does. Each ReadQuestion
        // overwrites the globals, so they are copied after every call.
        Score = 0;
        QuestionNumber = 0;
        platform::AssignFile(QuestionFile, path);
        platform::Reset(QuestionFile);
        platform::CheckIOResult();
        for (int n = 1; n <= QuestionsPerTest; ++n) {
            ReadQuestion();
            questions.push_back({ QuestionText, Answers, RightAnswer });
        }
        platform::CloseFile(QuestionFile);
        platform::CheckIOResult();
    } catch (const platform::EInOutError& error) {
        platform::CloseFile(QuestionFile);
        platform::IOResult();
        return error.ErrorCode();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The checks

std::vector<Diagnostic> CheckLines(const FileLines& file)
{
    std::vector<Diagnostic> out;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        // Each block has its question line at place 0 and options 1 to 3 after it.
        const int question = static_cast<int>(i / kLinesPerBlock) + 1;
        const int place = static_cast<int>(i % kLinesPerBlock);
        const std::string& text = file.lines[i].text;
        CheckControlCharacters(lineNumber, text, out);
        if (IsBlank(file.lines[i].text)) {
            out.push_back(Make(lineNumber, Severity::Error,
                std::string(file.lines[i].text.empty() ? "пустая строка" : "строка из одних пробелов")
                    + " внутри теста: программа читает строки подряд по четыре на вопрос, поэтому на её месте "
                      "студент увидит "
                    + (place == 0 ? "вопрос " + std::to_string(question) + " без текста"
                                  : "пустой вариант " + std::to_string(place) + " вопроса " + std::to_string(question))
                    + ", а все следующие блоки сдвинутся на строку. Удалите эту строку: между блоками пустых "
                      "строк быть не должно"));
            // The per-line checks below need a first character, and a blank line has already been
            // reported for what the student will see.
            continue;
        }
        if (place == 0)
            CheckQuestionLine(lineNumber, question, text, out);
        else
            CheckOptionLine(lineNumber, question, place, text, out);
    }
    // A trailing partial block is left to CheckMissingLines, so CheckBlock never reads past the
    // end of `lines`.
    const int completeBlocks = static_cast<int>(file.lines.size()) / kLinesPerBlock;
    for (int question = 1; question <= completeBlocks; ++question)
        CheckBlock(file, question, out);
    CheckMissingLines(file, out);
    if (file.textAfterTest) {
        out.push_back(Make(kTestLines + 1, Severity::Warning,
            "после 60-й строки есть текст: тест задаёт только 15 вопросов из первых 60 строк и дальше не "
            "читает, так что этих строк студент не увидит. Удалите их или перенесите нужные вопросы в первые "
            "60 строк вместо других"));
    }
    CheckEncodings(file, out);
    return out;
}

std::vector<Diagnostic> CheckFit(TForm2& form, const FileLines& file, const std::vector<ShownQuestion>& questions)
{
    std::vector<Diagnostic> out;
    const int lines = static_cast<int>(file.lines.size());
    for (int n = 1; n <= static_cast<int>(questions.size()); ++n) {
        // Questions and options whose lines are not in the file are not measured. Their absence is
        // already reported by CheckMissingLines.
        const int questionLine = (n - 1) * kLinesPerBlock + 1;
        if (questionLine > lines)
            break;
        const ShownQuestion& question = questions[n - 1];
        ShowOnTestPage(form, question, n);
        const std::string number = std::to_string(n);
        if (!form.Label1->CaptionFits()) {
            const std::string& caption = form.Label1->Caption();
            const std::size_t total = CharacterCount(question.text);
            // The label's caption holds more than the question text. The characters before the
            // text are subtracted from what shows. Example: a caption of 20 characters for a
            // 12-character question gives before = 8; if 15 characters show, 7 of the 12 are
            // reported.
            const std::size_t before = CharacterCount(caption) - total;
            const std::size_t shownAll = form.Label1->ShownCharacters();
            // Clamped to 0 for a label that shows less than the text before the question.
            const std::size_t shown = shownAll > before ? shownAll - before : 0;
            out.push_back(Make(questionLine, Severity::Warning,
                "текст вопроса " + number + " не помещается в поле вопроса: видно только " + std::to_string(shown)
                    + " из " + CountOf(static_cast<long long>(total), "символа", "символов", "символов")
                    + ", студент увидит вопрос до " + CutAfter(question.text, shown)
                    + " и не увидит его конец. Сократите вопрос"));
        }
        platform::TRadioButton* buttons[3] = { form.RadioButton1, form.RadioButton2, form.RadioButton3 };
        for (int option = 1; option <= 3; ++option) {
            const int optionLine = questionLine + option;
            if (optionLine > lines)
                break;
            platform::TRadioButton* button = buttons[option - 1];
            if (button->CaptionFits())
                continue;
            const std::string& text = question.options[option - 1];
            const std::size_t total = CharacterCount(text);
            const std::size_t shown = button->ShownCharacters();
            out.push_back(Make(optionLine, Severity::Warning,
                "вариант " + std::to_string(option) + " вопроса " + number
                    + " шире своей кнопки выбора: видно только " + std::to_string(shown) + " из "
                    + CountOf(static_cast<long long>(total), "символа", "символов", "символов")
                    + ", студент увидит вариант до " + CutAfter(text, shown) + ". Сократите вариант"));
        }
    }
    return out;
}

void ShowOnTestPage(TForm2& form, const ShownQuestion& question, int number)
{
    // The test state as ReadQuestion leaves it, then the course window's own ShowQuestion.
    QuestionNumber = number;
    QuestionText = question.text;
    Answers = question.options;
    RightAnswer = static_cast<unsigned char>(question.right);
    form.PageControl1->SetPageIndex(2);
    form.Label2->SetCaption("");
    form.Label3->SetCaption("");
    form.Button2->SetEnabled(true);
    form.ShowQuestion();
    platform::TRadioButton* buttons[3] = { form.RadioButton1, form.RadioButton2, form.RadioButton3 };
    // Every button is unchecked first. A right answer outside 1..3 leaves none checked.
    for (int option = 1; option <= 3; ++option)
        buttons[option - 1]->SetChecked(false);
    if (question.right >= 1 && question.right <= 3)
        buttons[question.right - 1]->SetChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Output

std::vector<Diagnostic> Sorted(std::vector<Diagnostic> diagnostics)
{
    // A stable sort keeps diagnostics of one line in the order the checks made them. For example,
    // a control-character error stays before the marker error of the same line.
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
        [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return diagnostics;
}

std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic)
{
    // The form is "file:line:column: ошибка: text", and the column is left out when it is 0.
    std::string result = file + ":" + std::to_string(diagnostic.line) + ":";
    if (diagnostic.column > 0)
        result += std::to_string(diagnostic.column) + ":";
    result += diagnostic.severity == Severity::Error ? " ошибка: " : " предупреждение: ";
    return result + diagnostic.text;
}

const std::string& PluralForm(long long count, const std::string& one, const std::string& few, const std::string& many)
{
    // Russian plural rule on the absolute value. 1 and 21 give `one`; 2–4 and 22 give `few`; 0,
    // 5–20, 11 and 12–14 give `many`. The result refers to one of the arguments, so it must be
    // used before their temporaries end, as CountOf does.
    const long long n = count < 0 ? -count : count;
    const long long lastTwo = n % 100;
    const long long last = n % 10;
    if (last == 1 && lastTwo != 11)
        return one;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

std::string CountOf(long long count, const std::string& one, const std::string& few, const std::string& many)
{
    return std::to_string(count) + " " + PluralForm(count, one, few, many);
}

std::string SummaryLine(const std::string& file, int errors, int warnings)
{
    // The "ready" line is given only when there are no errors and no warnings.
    if (errors == 0 && warnings == 0)
        return "Файл " + file + " готов к тесту: ошибок и предупреждений нет.";
    std::string line = "Итого: " + CountOf(errors, "ошибка", "ошибки", "ошибок") + ", "
        + CountOf(warnings, "предупреждение", "предупреждения", "предупреждений") + ".";
    if (errors > 0)
        line += " Исправьте ошибки, иначе тест пройдёт неправильно.";
    else
        line += " Тест пройдёт, но проверьте предупреждения.";
    return line;
}

std::string ReadFailureReason(const std::string& path, int code)
{
    // `stat` is read up front but used only for code 5. There it tells a folder or a file that is
    // not regular from missing read rights.
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    switch (code) {
    case 2:
        return "файл не найден";
    case 3:
        return "папка файла не найдена или имя файла недопустимо";
    case 4:
        return "открыто слишком много файлов";
    case 5:
        if (exists && S_ISDIR(info.st_mode))
            return "это папка, а не файл";
        if (exists && !S_ISREG(info.st_mode))
            return "это не обычный файл";
        return "нет прав на чтение файла";
    case 32:
        return "файл заблокирован: другая программа держит его открытым для записи; закройте её и "
               "повторите проверку";
    default:
        // Any other code is shown by its number.
        return "не удалось прочитать файл (ошибка ввода-вывода " + std::to_string(code) + ")";
    }
}

}
