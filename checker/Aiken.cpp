// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Aiken.h"

#include "checker/Report.h"
#include "checker/MoodleText.h"
#include "platform/Plural.h"

#include <algorithm>
#include <optional>

namespace checker {

namespace {

// An option line: a Latin capital, "." or ")", then a space or a tab. Gives the letter and the
// option's text.
std::optional<std::pair<char, std::string>> OptionLine(const std::string& line)
{
    if (line.size() < 3 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')')
        || (line[2] != ' ' && line[2] != '\t'))
        return std::nullopt;
    return std::make_pair(line[0], TrimBlanks(line.substr(3)));
}

bool IsAnswerLine(const std::string& line) { return line.starts_with("ANSWER:"); }

// The letter that an answer line names, or 0 when it names none.
char AnswerLetter(const std::string& line)
{
    const std::string rest = TrimBlanks(line.substr(7));
    return rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z' ? rest[0] : 0;
}

struct Pending {
    int line = 0;
    std::string text;
    std::vector<std::pair<char, std::string>> options;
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
        const std::string line = TrimBlanks(numbered.text);
        if (line.empty())
            continue;
        if (IsAnswerLine(line)) {
            if (!pending) {
                skip(numbered.number, "строка ответа «ANSWER» стоит без вопроса");
                continue;
            }
            const Pending question = std::move(*pending);
            pending.reset();
            const char letter = AnswerLetter(line);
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
        // Any other line begins a question; one still waiting for its answer line is left.
        unfinished();
        pending = Pending { numbered.number, line, {} };
    }
    unfinished();
    FinishImport(result, std::move(usable));
    return result;
}

ExportResult WriteAiken(const std::vector<QuestionBlock>& blocks)
{
    ExportResult result;
    int number = 0;
    for (const QuestionBlock& block : blocks) {
        ++number;
        CheckRightOption(block, number, result);
        const std::string question = TrimBlanks(block.text);
        if (question.empty())
            result.problems.push_back({ number, 0, true, "пустой текст вопроса: в формате Aiken это пустая строка между вопросами" });
        else if (OptionLine(question))
            result.problems.push_back({ number, 0, true,
                "текст вопроса начинается как вариант ответа (буква, «.» или «)», пробел): Aiken прочтёт его как вариант" });
        else if (IsAnswerLine(question))
            result.problems.push_back({ number, 0, true, "текст вопроса начинается с «ANSWER:»: Aiken прочтёт его как строку ответа" });
        if (!question.empty() && question != block.text)
            result.problems.push_back({ number, 0, false, "пробелы в начале и в конце текста в формате Aiken теряются" });
        result.text += question + "\n";
        for (int i = 0; i < 3; ++i) {
            const std::string option = TrimBlanks(block.options[i]);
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
