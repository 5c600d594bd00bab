// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Measure.h"

#include "checker/QuestionBlock.h"

#include "platform/Utf8.h"
#include "quiz/TestSession.h"
#include "src/Unit2.h"

#include <algorithm>

namespace checker {

// Reads the file through the same test session that the test uses, so the questions come out as
// the student sees them. It returns 0, or the code of the first input/output error.
int ReadShownQuestions(const std::string& path, std::vector<quiz::Question>& questions)
{
    questions.clear();
    platform::IOResult();
    quiz::TestSession session;
    try {
        session.StartTest(path);
        // Exactly QuestionsPerTest questions are read. On an error, the questions read so far stay
        // in `questions` and EndTest is not reached.
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            session.ReadQuestion();
            questions.push_back({ session.QuestionText, session.Answers, session.RightAnswer });
        }
        session.EndTest();
    } catch (const platform::EInOutError& error) {
        return error.ErrorCode();
    }
    return 0;
}

void ShowOnTestPage(TForm2& form, const quiz::Question& question, int number)
{
    // The test page as the start of a test leaves it, then the question as the test shows it.
    form.PageControl1->SetPageIndex(2);
    form.PrepareTestPage();
    form.ShowQuestion(number, question.text, question.options);
    const std::array<platform::TRadioButton*, 3> buttons = form.OptionButtons();
    for (platform::TRadioButton* button : buttons)
        button->SetChecked(false);
    // A right answer outside 1 to 3 leaves every option button unchecked.
    if (question.right >= 1 && question.right <= 3)
        buttons[question.right - 1]->SetChecked(true);
}

// Question n starts on line (n-1)*kLinesPerBlock+1 and its options on the three lines after it. A
// question or an option whose line lies past the end of the file is not checked.
std::vector<Diagnostic> CheckFit(TForm2& form, const FileLines& file, const std::vector<quiz::Question>& questions)
{
    std::vector<Diagnostic> out;
    const int lines = static_cast<int>(file.lines.size());
    for (int n = 1; n <= static_cast<int>(questions.size()); ++n) {
        const int questionLine = (n - 1) * kLinesPerBlock + 1;
        if (questionLine > lines)
            break;
        const quiz::Question& question = questions[n - 1];
        ShowOnTestPage(form, question, n);
        const std::string number = std::to_string(n);
        if (!form.Label1->CaptionFits()) {
            const std::string& caption = form.Label1->Caption();
            // The caption holds more than the question, which is taken to end it. Say the caption
            // holds 3 characters before a 50-character question and 40 are shown: before is 3, and
            // 37 of the question's characters are seen.
            const std::size_t total = platform::CharacterCount(question.text);
            const std::size_t before = platform::CharacterCount(caption) - total;
            const std::size_t shownAll = form.Label1->ShownCharacters();
            // If not even the characters before the question are fully shown, the count is 0
            // rather than wrapping below zero.
            const std::size_t shown = shownAll > before ? shownAll - before : 0;
            out.push_back(DiagnosticAt(questionLine, Severity::Warning,
                "текст вопроса " + number + " не помещается в поле вопроса: видно только " + std::to_string(shown)
                    + " из " + CountOf(static_cast<long long>(total), "символа", "символов", "символов")
                    + ", ученик увидит вопрос до " + CutAfter(question.text, shown)
                    + " и не увидит его конец. Сократите вопрос"));
        }
        const std::array<platform::TRadioButton*, 3> buttons = form.OptionButtons();
        for (int option = 1; option <= 3; ++option) {
            const int optionLine = questionLine + option;
            if (optionLine > lines)
                break;
            platform::TRadioButton* button = buttons[option - 1];
            if (button->CaptionFits())
                continue;
            const std::string& text = question.options[option - 1];
            const std::size_t total = platform::CharacterCount(text);
            const std::size_t shown = button->ShownCharacters();
            out.push_back(DiagnosticAt(optionLine, Severity::Warning,
                "вариант " + std::to_string(option) + " вопроса " + number
                    + " шире своей кнопки выбора: видно только " + std::to_string(shown) + " из "
                    + CountOf(static_cast<long long>(total), "символа", "символов", "символов")
                    + ", ученик увидит вариант до " + CutAfter(text, shown) + ". Сократите вариант"));
        }
    }
    return out;
}

// Builds the questions from the lines as BlocksOfTest reads them, for a file held only in memory,
// such as the one that WithoutLine makes.
std::vector<quiz::Question> ShownQuestionsOf(const FileLines& file)
{
    std::vector<std::string> texts;
    for (const FileLine& line : file.lines)
        texts.push_back(line.text);
    std::vector<quiz::Question> questions;
    for (const QuestionBlock& block : BlocksOfTest(texts))
        questions.push_back({ block.text, block.options, block.right });
    return questions;
}

namespace {

// Two diagnostics are the same when their place, severity and text all agree; CheckFile uses this
// to match those of the file with those of the file without its blank line.
bool SameDiagnostic(const Diagnostic& a, const Diagnostic& b)
{
    return a.line == b.line && a.column == b.column && a.severity == b.severity && a.text == b.text;
}

}

std::vector<Diagnostic> CheckFile(TForm2& form, const FileLines& file, const std::vector<quiz::Question>& questions, bool all)
{
    std::vector<Diagnostic> diagnostics = CheckLines(file);
    for (Diagnostic& diagnostic : CheckFit(form, file, questions))
        diagnostics.push_back(std::move(diagnostic));
    diagnostics = Sorted(std::move(diagnostics));
    // `blank` is a 0-based line index, so its own diagnostic stands on line blank+1. The recursive
    // call passes false, so a further shifting blank line in the mended file is handled the same
    // way.
    const int blank = all ? -1 : FirstShiftingBlankLine(file);
    if (blank < 0)
        return diagnostics;

    // The file as it reads without the blank line, its diagnostics numbered as the lines of this
    // file: every line after the blank one is one further down here.
    const FileLines mended = WithoutLine(file, static_cast<std::size_t>(blank));
    std::vector<Diagnostic> rest = CheckFile(form, mended, ShownQuestionsOf(mended), false);
    for (Diagnostic& diagnostic : rest) {
        if (diagnostic.line > blank)
            diagnostic.line += 1;
    }
    // If removing the blank line does away with at most one diagnostic, its own, the full list is
    // kept: with 10 diagnostics here and 9 in the mended file, 9+1 >= 10.
    if (rest.size() + 1 >= diagnostics.size())
        return diagnostics;

    // The blank line's own diagnostic is the first of its line; what else this file has that the
    // mended one has not follows only from the shift.
    const auto cause = std::find_if(diagnostics.begin(), diagnostics.end(),
        [&](const Diagnostic& diagnostic) { return diagnostic.line == blank + 1; });
    if (cause == diagnostics.end())
        return diagnostics;
    // Each diagnostic of this file is matched to at most one unmatched diagnostic of the mended
    // file. Those left unmatched are counted as hidden and reported by the shift diagnostic in
    // their place.
    std::vector<bool> matched(rest.size(), false);
    int hidden = 0;
    for (auto it = diagnostics.begin(); it != diagnostics.end(); ++it) {
        if (it == cause)
            continue;
        bool found = false;
        for (std::size_t i = 0; i < rest.size() && !found; ++i) {
            if (!matched[i] && SameDiagnostic(*it, rest[i]))
                matched[i] = found = true;
        }
        hidden += found ? 0 : 1;
    }
    // The result holds the blank line's own diagnostic, one diagnostic telling how many follow
    // from the shift, and then those of the mended file, renumbered, all sorted again.
    std::vector<Diagnostic> result = { *cause, ShiftDiagnostic(static_cast<std::size_t>(blank), hidden) };
    for (Diagnostic& diagnostic : rest)
        result.push_back(std::move(diagnostic));
    return Sorted(std::move(result));
}

}
