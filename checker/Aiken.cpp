// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Aiken.h"

#include "checker/Report.h"
#include "checker/MoodleText.h"
#include "platform/Plural.h"

#include <algorithm>
#include <optional>

namespace checker {

namespace {

// The blanks that Moodle trims from the ends of a line: spaces, tabs, NUL and vertical tabs.
std::string TrimLine(const std::string& line)
{
    constexpr std::string_view kBlanks(" \t\0\v", 4);
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// True for a line that Moodle reads as an option: a Latin capital, then "." or ")"; a blank
// after them is not needed.
bool IsLabelLine(std::string_view line)
{
    return line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')');
}

// An option line: gives the letter and the option's text.
std::optional<std::pair<char, std::string>> OptionLine(const std::string& line)
{
    if (!IsLabelLine(line))
        return std::nullopt;
    return std::make_pair(line[0], TrimLine(line.substr(2)));
}

// The Cyrillic capital that begins a line as a label would ("А. 8", "В) 7"), in UTF-8, or empty.
std::string CyrillicLabel(const std::string& line)
{
    // The capitals А to Я and Ё take two bytes in UTF-8: D0 81, D0 90 to D0 AF.
    if (line.size() < 3 || static_cast<unsigned char>(line[0]) != 0xD0)
        return {};
    const unsigned char second = static_cast<unsigned char>(line[1]);
    if (!(second == 0x81 || (second >= 0x90 && second <= 0xAF)) || (line[2] != '.' && line[2] != ')'))
        return {};
    return line.substr(0, 2);
}

bool IsAnswerLine(const std::string& line) { return line.starts_with("ANSWER:"); }

// The letter that an answer line names, or 0 when it names none: Moodle takes the first
// character after the colon and its blanks.
char AnswerLetter(const std::string& line)
{
    const std::string rest = TrimLine(line.substr(7));
    return !rest.empty() && rest[0] >= 'A' && rest[0] <= 'Z' ? rest[0] : 0;
}

struct Pending {
    int line = 0;
    std::string text;
    std::vector<std::pair<char, std::string>> options;
    std::vector<std::string> cyrillicLabels; // the Cyrillic letters its option lines began with
};

}

ImportResult ReadAiken(std::string_view text)
{
    ImportResult result;
    std::vector<QuestionBlock> usable;
    std::optional<Pending> pending;
    auto skip = [&](int line, const std::string& reason) {
        result.notes.push_back({ line, ImportNote::Kind::Skipped, "вопрос пропущен: " + reason });
    };
    auto unfinished = [&] {
        if (pending)
            skip(pending->line, "после вариантов нет строки «ANSWER: буква»");
        pending.reset();
    };
    const std::vector<NumberedLine> lines = SplitImportLines(text);
    NoteLinesNotInUtf8(lines, result);
    for (const NumberedLine& numbered : lines) {
        const std::string line = TrimLine(numbered.text);
        // Moodle passes over every line shorter than two bytes.
        if (line.size() < 2)
            continue;
        if (IsAnswerLine(line)) {
            if (!pending) {
                skip(numbered.number, "строка ответа «ANSWER» стоит без вопроса");
                continue;
            }
            const Pending question = std::move(*pending);
            pending.reset();
            const char letter = AnswerLetter(line);
            if (!question.cyrillicLabels.empty()) {
                std::string letters;
                for (const std::string& cyrillic : question.cyrillicLabels)
                    letters += (letters.empty() ? "" : ", ") + cyrillic;
                skip(question.line, "буквы вариантов — русские " + letters
                        + "; Moodle ждёт латинские A, B, C и прочтёт такую строку как новый вопрос");
                continue;
            }
            if (const std::string cyrillic = CyrillicLabel(TrimLine(line.substr(7)) + "."); letter == 0 && !cyrillic.empty()) {
                skip(question.line, "буква ответа — русская «" + cyrillic + "»; Moodle ждёт латинскую букву варианта: A, B или C");
                continue;
            }
            if (letter == 0) {
                skip(question.line, "строка «ANSWER» должна назвать одну латинскую заглавную букву варианта");
                continue;
            }
            if (question.options.size() != 3) {
                skip(question.line, "в нём " + platform::RussianCount(static_cast<long long>(question.options.size()), "вариант", "варианта", "вариантов")
                        + " ответа, а в тесте их три");
                continue;
            }
            QuestionBlock block;
            block.line = question.line;
            block.text = question.text;
            for (int i = 0; i < 3; ++i) {
                block.options[i] = question.options[i].second;
                if (question.options[i].first == letter)
                    block.right = block.right == 0 ? i + 1 : -1;
            }
            if (block.right == 0) {
                skip(question.line, std::string("ответ «") + letter + "» не называет ни одного из вариантов");
                continue;
            }
            if (block.right < 0) {
                skip(question.line, std::string("буквой «") + letter + "» помечено несколько вариантов");
                continue;
            }
            bool emptyOption = false;
            for (const std::string& option : block.options)
                emptyOption = emptyOption || option.empty();
            if (emptyOption) {
                skip(question.line, "у него пустой вариант ответа");
                continue;
            }
            usable.push_back(std::move(block));
            continue;
        }
        if (std::optional<std::pair<char, std::string>> option = OptionLine(line)) {
            if (!pending)
                skip(numbered.number, "вариант ответа стоит без вопроса");
            else
                pending->options.push_back(std::move(*option));
            continue;
        }
        // A Cyrillic look-alike of a label inside a question is meant as an option; the question
        // is refused at its answer line with that reason, as Moodle would not read it.
        if (const std::string cyrillic = CyrillicLabel(line); !cyrillic.empty() && pending) {
            pending->cyrillicLabels.push_back(cyrillic);
            continue;
        }
        // Any other line begins a question; one still waiting for its answer line is left.
        unfinished();
        pending = Pending { numbered.number, line, {}, {} };
    }
    unfinished();
    FinishImport(result, std::move(usable));
    GroupRepeatedNotes(result);
    return result;
}

ExportResult WriteAiken(const std::vector<QuestionBlock>& blocks)
{
    ExportResult result;
    int number = 0;
    for (const QuestionBlock& block : blocks) {
        ++number;
        CheckRightOption(block, number, result);
        const std::string question = TrimLine(block.text);
        if (question.empty())
            result.problems.push_back({ number, 0, true, "пустой текст вопроса: в формате Aiken это пустая строка между вопросами" });
        else if (IsLabelLine(question))
            result.problems.push_back({ number, 0, true,
                "текст вопроса начинается как вариант ответа (латинская заглавная буква и «.» или «)», "
                    + Quoted(question.substr(0, 2)) + "): Moodle прочтёт его как вариант; начните вопрос по-другому" });
        else if (IsAnswerLine(question))
            result.problems.push_back({ number, 0, true, "текст вопроса начинается с «ANSWER:»: Aiken прочтёт его как строку ответа" });
        else if (question.size() < 2)
            result.problems.push_back({ number, 0, true, "текст вопроса из одного знака: Moodle пропускает такие строки" });
        if (!question.empty() && question != block.text)
            result.problems.push_back({ number, 0, false, "пробелы в начале и в конце текста в формате Aiken теряются" });
        result.text += question + "\n";
        for (int i = 0; i < 3; ++i) {
            const std::string option = TrimLine(block.options[i]);
            if (option.empty())
                result.problems.push_back({ number, i + 1, true, "пустой вариант ответа: в формате Aiken его не записать" });
            else if (option != block.options[i])
                result.problems.push_back({ number, i + 1, false, "пробелы в начале и в конце текста в формате Aiken теряются" });
            result.text += std::string(1, static_cast<char>('A' + i)) + ". " + option + "\n";
        }
        result.text += "ANSWER: " + std::string(1, static_cast<char>('A' + std::max(block.right, 1) - 1)) + "\n\n";
    }
    return result;
}

}
