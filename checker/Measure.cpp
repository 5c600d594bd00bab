// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Measure.h"

#include "platform/Utf8.h"
#include "src/Unit2.h"

namespace checker {

int ReadShownQuestions(const std::string& path, std::vector<ShownQuestion>& questions)
{
    questions.clear();
    platform::IOResult();
    try {
        StartTest(path);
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

void ShowOnTestPage(TForm2& form, const ShownQuestion& question, int number)
{
    // The test page as the start of a test leaves it, then the question as the test shows it.
    form.PageControl1->SetPageIndex(2);
    form.PrepareTestPage();
    form.ShowQuestion(number, question.text, question.options);
    const std::array<platform::TRadioButton*, 3> buttons = form.OptionButtons();
    for (platform::TRadioButton* button : buttons)
        button->SetChecked(false);
    if (question.right >= 1 && question.right <= 3)
        buttons[question.right - 1]->SetChecked(true);
}

std::vector<Diagnostic> CheckFit(TForm2& form, const FileLines& file, const std::vector<ShownQuestion>& questions)
{
    std::vector<Diagnostic> out;
    const int lines = static_cast<int>(file.lines.size());
    for (int n = 1; n <= static_cast<int>(questions.size()); ++n) {
        const int questionLine = (n - 1) * kLinesPerBlock + 1;
        if (questionLine > lines)
            break;
        const ShownQuestion& question = questions[n - 1];
        ShowOnTestPage(form, question, n);
        const std::string number = std::to_string(n);
        if (!form.Label1->CaptionFits()) {
            const std::string& caption = form.Label1->Caption();
            const std::size_t total = platform::CharacterCount(question.text);
            const std::size_t before = platform::CharacterCount(caption) - total;
            const std::size_t shownAll = form.Label1->ShownCharacters();
            const std::size_t shown = shownAll > before ? shownAll - before : 0;
            out.push_back(DiagnosticAt(questionLine, Severity::Warning,
                "текст вопроса " + number + " не помещается в поле вопроса: видно только " + std::to_string(shown)
                    + " из " + CountOf(static_cast<long long>(total), "символа", "символов", "символов")
                    + ", студент увидит вопрос до " + CutAfter(question.text, shown)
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
                    + ", студент увидит вариант до " + CutAfter(text, shown) + ". Сократите вариант"));
        }
    }
    return out;
}

}
