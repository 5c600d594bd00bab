// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Gift.h"

#include "checker/Report.h"
#include "checker/MoodleText.h"
#include "checker/MoodleMarkup.h"
#include "platform/Plural.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace checker {

namespace {

// The text of a question with its escapes undone: each character remembers whether it was
// written escaped, so that only the characters written plain count as GIFT's own.
struct MarkedText {
    // The question's characters after Unescape has undone its escapes; an escaped character stands
    // here as itself, so only `escaped` tells it apart from the same character written plain.
    std::string chars;
    // Holds one flag per character of `chars`, in step with it. Unescape keeps the two the same
    // length by pushing a flag with every character it appends, and every lookup here relies on
    // that.
    std::vector<bool> escaped;
    bool lineBreakEscape = false; // a \n stood in the text

    std::size_t size() const { return chars.size(); }

    // Checking `at` against the size first lets callers probe past the end and just get false. An
    // escaped character never matches, so "\{" is never taken for GIFT's brace.
    bool PlainAt(std::size_t at, char c) const { return at < chars.size() && chars[at] == c && !escaped[at]; }

    // Every character of `s` must stand plain from `at` on. If the text ends too soon, the
    // single-character check turns false, so no bounds check is needed here.
    bool PlainAt(std::size_t at, std::string_view s) const
    {
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (!PlainAt(at + i, s[i]))
                return false;
        }
        return true;
    }

    // The first place from `from` on where `s` stands written plain, or npos.
    std::size_t FindPlain(std::string_view s, std::size_t from, std::size_t end = std::string::npos) const
    {
        // Clamping `end` lets the default npos mean the whole text. The loop stops where `s` no
        // longer fits: with end 10 and "::", the last place tried is 8.
        end = std::min(end, chars.size());
        for (std::size_t at = from; at + s.size() <= end; ++at) {
            if (PlainAt(at, s))
                return at;
        }
        return std::string::npos;
    }

    // Unlike FindPlain, `end` is not clamped here. Callers must pass an end within the text, as
    // Read does with answersEnd, which lies at or before the closing brace.
    std::size_t FindPlainOf(std::string_view set, std::size_t from, std::size_t end) const
    {
        for (std::size_t at = from; at < end; ++at) {
            if (!escaped[at] && set.find(chars[at]) != std::string_view::npos)
                return at;
        }
        return std::string::npos;
    }

    // Only blanks written plain are skipped. A line break that came from an escaped "\n" stops the
    // skip and stays part of the text.
    std::size_t SkipBlanks(std::size_t at, std::size_t end) const
    {
        while (at < end && (chars[at] == ' ' || chars[at] == '\t' || chars[at] == '\n') && !escaped[at])
            ++at;
        return at;
    }

    // `from` must not exceed the size. substr shortens a count that runs past the end, so an `end`
    // beyond the text just takes the rest.
    std::string Part(std::size_t from, std::size_t end) const { return chars.substr(from, end - from); }
};

// Unescape and EscapeInto both use this one set, so whatever WriteGift escapes, ReadGift turns
// back into the same characters.
constexpr std::string_view kEscapable = "~=#{}:\\";

// A backslash before one of kEscapable, or before 'n', gives that character marked escaped; "\n"
// gives a line break. Any other backslash, and one at the very end, stays a plain character: "\x"
// stays two characters.
MarkedText Unescape(const std::string& text)
{
    MarkedText marked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (kEscapable.find(next) != std::string_view::npos || next == 'n') {
                marked.chars += next == 'n' ? '\n' : next;
                marked.escaped.push_back(true);
                marked.lineBreakEscape = marked.lineBreakEscape || next == 'n';
                ++i;
                continue;
            }
        }
        marked.chars += c;
        marked.escaped.push_back(false);
    }
    return marked;
}

// The names of the text formats that "[name]" at the start of a text sets, as Moodle spells them.
constexpr std::string_view kFormats[] = { "html", "moodle", "plain", "markdown" };

// The format that a text begins with ("[html]..."), or empty; Moodle takes only these four
// names, in small letters, and only right at the start.
std::string_view FormatAtStart(std::string_view text)
{
    for (std::string_view name : kFormats) {
        // The size test makes sure the closing bracket fits: "[html]" has size 6 and the name has
        // 4, so 6 > 5 and text[5] must be ']'. The names are compared exactly, so "[HTML]" is not
        // a format.
        if (text.size() > name.size() + 1 && text[0] == '[' && text.substr(1, name.size()) == name && text[name.size() + 1] == ']')
            return name;
    }
    return {};
}

// True for a text that begins with a weight as Moodle reads one after "~": "%", minus signs,
// one or two digits, a point and digits, "%".
bool StartsWithWeight(std::string_view text, std::size_t& end)
{
    // Traced on "%-50%": the '%' is consumed, the minus is skipped, "50" is read (i=4), there is
    // no point, and text[4] is '%', so end=5. On "%100%" the first loop reads "10", the second
    // loop reads "0" even with no point between them, and end=5.
    std::size_t i = 0;
    if (text.empty() || text[i++] != '%')
        return false;
    while (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t digits = i;
    // At most two digits are taken before the point; any others are read by the loop after the
    // optional point.
    while (i < text.size() && i - digits < 2 && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == digits)
        return false;
    if (i < text.size() && text[i] == '.')
        ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= text.size() || text[i] != '%')
        return false;
    end = i + 1;
    return true;
}

// The text without byte-order marks, which a reference may give (&#xFEFF;) and no one sees.
std::string WithoutMarks(std::string text)
{
    // Each pass searches again from the start and erases the three UTF-8 bytes of U+FEFF, until
    // none is left.
    for (std::size_t at; (at = text.find("\xEF\xBB\xBF")) != std::string::npos;)
        text.erase(at, 3);
    return text;
}

// What a text shows in its format, with what was taken out of it.
ReducedText Shown(std::string_view format, const std::string& text)
{
    // Plain text is kept as written, with neither markup nor a picture flagged. Every format other
    // than markdown, including "moodle", is reduced as HTML.
    if (format == "plain")
        return { text, false, false };
    return format == "markdown" ? ReduceMarkdown(text) : ReduceHtml(text);
}

// `right` comes from the answer's leading '=', and Read may later change it by a weight. `weight`
// is only ever set for answers written after '~'.
struct Answer {
    bool right = false;
    std::optional<double> weight;
    std::string text;
    std::string format; // its own "[format]", or empty for the question's
    bool feedback = false;
};

// Gathers its notes privately, one reader per question. Take moves them into the result with the
// block; Skip drops them, so a skipped question reports only its reason.
class QuestionReader {
public:
    QuestionReader(int line, ImportResult& result)
        : m_line(line)
        , m_result(result)
    {
    }

    // Reads one question; a block when it is usable.
    std::optional<QuestionBlock> Read(const std::string& source);

private:
    void Note(ImportNote::Kind kind, const std::string& text) { m_notes.push_back({ m_line, kind, text }); }
    std::optional<QuestionBlock> Skip(const std::string& reason)
    {
        m_notes.clear();
        // The notes are cleared first, so a skipped question leaves nothing but the skip note in
        // the result.
        m_result.notes.push_back({ m_line, ImportNote::Kind::Skipped, "вопрос пропущен: " + reason });
        return std::nullopt;
    }
    std::optional<QuestionBlock> Take(QuestionBlock block)
    {
        for (ImportNote& note : m_notes)
            m_result.notes.push_back(std::move(note));
        return block;
    }

    int m_line;
    ImportResult& m_result;
    std::vector<ImportNote> m_notes;
};

std::optional<QuestionBlock> QuestionReader::Read(const std::string& source)
{
    const MarkedText m = Unescape(source);
    std::size_t at = m.SkipBlanks(0, m.size());
    // "$CATEGORY:" has ten characters, so the category's name starts at at+10.
    if (m.PlainAt(at, "$CATEGORY:"))
        return Skip("это строка категории Moodle (" + QuoteForNote(CollapseBlanks(m.Part(at + 10, m.size()))) + "), а не вопрос");
    // The name between the two "::" is dropped with a note, and reading goes on after the second
    // "::" and the blanks following it.
    if (m.PlainAt(at, "::")) {
        const std::size_t end = m.FindPlain("::", at + 2);
        if (end == std::string::npos)
            return Skip("название вопроса после «::» не закрыто вторым «::»");
        Note(ImportNote::Kind::LeftOut, "название вопроса " + QuoteForNote(CollapseBlanks(m.Part(at + 2, end))) + " не переносится");
        at = m.SkipBlanks(end + 2, m.size());
    }
    std::string format = "moodle";
    // A format counts only where the text begins, after the name and blanks; `at` then steps past
    // the name and both brackets.
    if (const std::string_view name = FormatAtStart(std::string_view(m.chars).substr(at)); !name.empty()) {
        format = name;
        at += name.size() + 2;
    }
    // The answers must stand in exactly one pair of braces written plain; escaped braces are text.
    const std::size_t open = m.FindPlain("{", at);
    if (open == std::string::npos)
        return Skip("в нём нет ответов в фигурных скобках: это описание, а не вопрос");
    const std::size_t close = m.FindPlain("}", open + 1);
    if (close == std::string::npos)
        return Skip("ответы после «{» не закрыты скобкой «}»");
    if (m.FindPlain("{", close + 1) != std::string::npos)
        return Skip("в нём больше одной пары фигурных скобок с ответами");

    std::size_t answersEnd = close;
    // "####" is looked for only inside the braces, and the answers end where it stands.
    const std::size_t general = m.FindPlain("####", open + 1, close);
    if (general != std::string::npos) {
        Note(ImportNote::Kind::LeftOut, "общий отзыв к вопросу («####») не переносится");
        answersEnd = general;
    }
    const std::size_t first = m.SkipBlanks(open + 1, answersEnd);
    // Braces holding only blanks, with no "####", make an essay question. Blanks followed by
    // "####" give the plain reason instead.
    if (first == answersEnd)
        return Skip(general == std::string::npos && first == close ? "у него нет вариантов ответа (это вопрос-эссе)"
                                                                   : "у него нет вариантов ответа");
    if (m.PlainAt(first, '#'))
        return Skip("это числовой вопрос");
    {
        // The words before any '#' feedback, with blanks collapsed, are compared exactly, so
        // "{T#right}" is a true/false question and is skipped.
        const std::size_t feedback = m.FindPlain("#", first, answersEnd);
        const std::string word = CollapseBlanks(m.Part(first, feedback == std::string::npos ? answersEnd : feedback));
        if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE")
            return Skip("это вопрос «верно или неверно»");
    }
    if (!m.PlainAt(first, '=') && !m.PlainAt(first, '~'))
        return Skip("ответы в скобках должны начинаться с «=» или «~»");

    std::vector<Answer> answers;
    bool anyFeedback = false;
    bool anyWeight = false;
    bool percentText = false; // a wrong answer begins with «%...%» that Moodle takes for no weight
    // Each answer runs from its '=' or '~' to the next one written plain. The search starts at
    // start+1 so the marker itself is not found: "{=a ~b ~c}" gives three answers.
    for (std::size_t start = first; start < answersEnd;) {
        const std::size_t next = m.FindPlainOf("=~", start + 1, answersEnd);
        const std::size_t end = next == std::string::npos ? answersEnd : next;
        Answer answer;
        answer.right = m.chars[start] == '=';
        std::size_t textStart = m.SkipBlanks(start + 1, end);
        // Only a wrong answer ("~") has a weight: after "=" a «%...%» is the answer's text.
        std::size_t weightEnd = 0;
        if (!answer.right && m.PlainAt(textStart, '%')
            && StartsWithWeight(std::string_view(m.chars).substr(textStart, end - textStart), weightEnd)) {
            // The number lies between the two percent signs: for "%-50%", weightEnd is 5 and the
            // part is "-50", which strtod reads as -50.
            const std::string number = m.Part(textStart + 1, textStart + weightEnd - 1);
            answer.weight = std::strtod(number.c_str(), nullptr);
            anyWeight = true;
            textStart += weightEnd;
        } else if (!answer.right && m.PlainAt(textStart, '%') && m.FindPlain("%", textStart + 1, end) != std::string::npos) {
            percentText = true;
        }
        std::size_t textEnd = end;
        // A plain '#' in an answer ends its text and begins its feedback, which is dropped.
        const std::size_t feedback = m.FindPlain("#", textStart, end);
        if (feedback != std::string::npos) {
            textEnd = feedback;
            answer.feedback = true;
            anyFeedback = true;
        }
        textStart = m.SkipBlanks(textStart, textEnd);
        // An answer may set its own format after its blanks; the name and its brackets are stepped
        // over.
        if (const std::string_view name = FormatAtStart(std::string_view(m.chars).substr(textStart, textEnd - textStart)); !name.empty()) {
            answer.format = name;
            textStart += name.size() + 2;
        }
        answer.text = m.Part(textStart, textEnd);
        answers.push_back(std::move(answer));
        start = end;
    }

    int wrong = 0;
    for (const Answer& answer : answers)
        wrong += answer.right ? 0 : 1;
    // With no '~' answer, one with "->" in its text makes a matching question, and any other is a
    // short-answer question.
    if (wrong == 0) {
        for (const Answer& answer : answers) {
            if (answer.text.find("->") != std::string::npos)
                return Skip("это вопрос на соответствие");
        }
        return Skip("это вопрос с кратким ответом (у всех ответов «=»)");
    }
    int right = 0;
    // Weights are applied before the right answers are counted: "~%100%" makes a right answer and
    // "=" answers are never weighted. Any weight other than 100 or 0 skips the question.
    for (Answer& answer : answers) {
        if (answer.weight) {
            if (*answer.weight == 100)
                answer.right = true;
            else if (*answer.weight == 0)
                answer.right = false;
            else
                return Skip("у ответа частичная оценка, а в тесте ответ либо верен, либо нет");
        }
        right += answer.right ? 1 : 0;
    }
    if (right == 0)
        return Skip("у него нет верного ответа");
    if (right > 1)
        return Skip("верных ответов " + std::to_string(right) + ", а в тесте верный ответ один");
    // Exactly three answers are taken; RussianCount picks the word form for the count.
    if (answers.size() != 3)
        return Skip("в нём " + platform::RussianCount(static_cast<long long>(answers.size()), "вариант", "варианта", "вариантов")
            + " ответа, а в тесте их три");
    if (anyWeight)
        Note(ImportNote::Kind::LeftOut, "веса ответов («%...%») не переносятся");
    if (anyFeedback)
        Note(ImportNote::Kind::LeftOut, "отзывы к ответам («#...») не переносятся");

    // The question's text is what stands before the brace. Text after the closing brace makes a
    // missing-word question, joined with " _____ " in the gap.
    std::string text = m.Part(at, open);
    const std::string after = CollapseBlanks(m.Part(close + 1, m.size()));
    if (!after.empty()) {
        text += " _____ " + after;
        Note(ImportNote::Kind::LeftOut, "ответы стоят внутри текста: на их месте в вопросе записан пропуск «_____»");
    }

    QuestionBlock block;
    block.line = m_line;
    bool markup = false;
    bool picture = false;
    bool markdown = false;
    // HTML markup and Markdown markup are flagged apart for their own notes. Byte-order marks are
    // removed after reduction, since a decoded reference can yield them, and the blanks are then
    // collapsed.
    auto shown = [&](std::string_view textFormat, const std::string& source) {
        ReducedText reduced = Shown(textFormat, source);
        markup = markup || (reduced.markup && textFormat != "markdown");
        markdown = markdown || (reduced.markup && textFormat == "markdown");
        picture = picture || reduced.picture;
        return CollapseBlanks(WithoutMarks(reduced.text));
    };
    block.text = shown(format, text);
    // Indexing answers 0 to 2 relies on the check that there are exactly three. `block.right`
    // counts options from 1.
    for (int i = 0; i < 3; ++i) {
        block.options[i] = shown(answers[i].format.empty() ? std::string_view(format) : std::string_view(answers[i].format), answers[i].text);
        if (answers[i].right)
            block.right = i + 1;
    }
    // Emptiness is checked after reduction, so a text made only of tags comes out empty and is
    // skipped.
    if (block.text.empty())
        return Skip("у него пустой текст");
    for (const std::string& option : block.options) {
        if (option.empty())
            return Skip("у него пустой вариант ответа");
    }
    if (markup)
        Note(ImportNote::Kind::LeftOut, "разметка HTML убрана: программа показывает текст как есть");
    if (markdown)
        Note(ImportNote::Kind::LeftOut, "разметка Markdown убрана: программа показывает текст как есть");
    if (picture)
        Note(ImportNote::Kind::LeftOut, "в вопросе есть картинка: программа показывает только текст, и ученик её не увидит");
    if (percentText)
        Note(ImportNote::Kind::LeftOut, "«%...%» в начале неверного ответа Moodle не считает весом: это часть текста ответа");
    if (m.lineBreakEscape)
        Note(ImportNote::Kind::LeftOut, "перевод строки («\\n») заменён пробелом: вопрос и ответ занимают одну строку");
    return Take(std::move(block));
}

// A comment line is one whose first character other than a space or tab starts "//". compare stops
// at the end of the line, so a lone "/" is not a comment.
bool IsComment(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 2, "//") == 0;
}

// A backslash goes before each character of kEscapable. A line break is written as it stands, and
// WriteGift's texts are trimmed of blanks at their ends first.
void EscapeInto(const std::string& text, std::string& out)
{
    for (char c : text) {
        if (kEscapable.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
}

}

ImportResult ReadGift(std::string_view text)
{
    ImportResult result;
    std::vector<QuestionBlock> usable;
    const std::vector<NumberedLine> lines = SplitImportLines(text);
    NoteLinesNotInUtf8(lines, result);
    // Blank lines separate questions. Comment lines are skipped both between questions and inside
    // them, and a question's lines are joined with '\n'. It is numbered by its first line that is
    // not a comment.
    for (std::size_t i = 0; i < lines.size();) {
        if (IsBlankLine(lines[i].text) || IsComment(lines[i].text)) {
            ++i;
            continue;
        }
        const int first = lines[i].number;
        std::string source;
        for (; i < lines.size() && !IsBlankLine(lines[i].text); ++i) {
            if (IsComment(lines[i].text))
                continue;
            if (!source.empty())
                source += '\n';
            source += lines[i].text;
        }
        QuestionReader reader(first, result);
        if (std::optional<QuestionBlock> block = reader.Read(source))
            usable.push_back(std::move(*block));
    }
    FinishImport(result, std::move(usable));
    // Notes are grouped only after FinishImport, so that notes which say the same of many
    // questions become one note with their count.
    GroupRepeatedNotes(result);
    return result;
}

ExportResult WriteGift(const std::vector<QuestionBlock>& blocks)
{
    ExportResult result;
    int number = 0;
    for (const QuestionBlock& block : blocks) {
        ++number;
        CheckRightOption(block, number, result);
        // Part 0 is the question and parts 1 to 3 are its options. An empty text is an error
        // (true); blanks at its ends are only a warning.
        for (int part = 0; part <= 3; ++part) {
            const std::string& text = part == 0 ? block.text : block.options[part - 1];
            const std::string trimmed = TrimBlanks(text);
            if (trimmed.empty())
                result.problems.push_back({ number, part, true,
                    part == 0 ? "пустой текст вопроса: Moodle его не примет" : "пустой вариант ответа: Moodle его не примет" });
            else if (trimmed != text)
                result.problems.push_back({ number, part, false, "пробелы в начале и в конце текста Moodle отбросит" });
        }
        // "[plain]" before the question keeps Moodle from reading markup in it, and makes a text
        // that starts "[html]" show as written.
        result.text += "[plain]";
        EscapeInto(TrimBlanks(block.text), result.text);
        result.text += "{\n";
        for (int i = 0; i < 3; ++i) {
            // The right option is written after "=", and the others after "~", each tab-indented
            // on its own line.
            result.text += block.right == i + 1 ? "\t=" : "\t~";
            const std::string option = TrimBlanks(block.options[i]);
            // A wrong option that begins as a weight would lose it, since GIFT has no escape for
            // it; a neutral weight in front keeps all of it text, since only the first «%...%»
            // of an answer is its weight. After "=" Moodle reads no weight at all.
            std::size_t weightEnd = 0;
            if (block.right != i + 1 && StartsWithWeight(option, weightEnd))
                result.text += "%0%";
            // An option that begins with a format's name would set its own format, which "[plain]"
            // before it does instead, leaving the name as text.
            if (!FormatAtStart(option).empty())
                result.text += "[plain]";
            EscapeInto(option, result.text);
            result.text += '\n';
        }
        result.text += "}\n\n";
    }
    return result;
}

}
