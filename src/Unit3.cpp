// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit3.h"

#include "quiz/JournalRecord.h"
#include "platform/Utf8.h"

#include <string_view>

using namespace platform;

TForm3* Form3 = nullptr;

namespace {

constexpr std::size_t kShortestName = 2;
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool HasControlCharacter(const std::string& text)
{
    char32_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ControlCharacterAt(text, i, character) != 0)
            return true;
    }
    return false;
}

// Whether the text is well-formed UTF-8: its characters read back to the same bytes.
bool IsUtf8(const std::string& text)
{
    return Utf8FromCodePoints(CodePoints(text)) == text;
}

}

std::string TrimmedField(const std::string& text)
{
    std::string_view rest = text;
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view space : { std::string_view(" "), kNoBreakSpace }) {
            if (rest.starts_with(space)) {
                rest.remove_prefix(space.size());
                trimmed = true;
            }
            if (rest.ends_with(space)) {
                rest.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return std::string(rest);
}

std::string NameProblem(const std::string& name, const std::string& className)
{
    const std::string trimmedName = TrimmedField(name);
    const std::string trimmedClass = TrimmedField(className);
    if (!IsUtf8(trimmedName) || HasControlCharacter(trimmedName))
        return "В фамилии и имени не должно быть управляющих знаков.";
    const std::size_t length = CharacterCount(trimmedName);
    if (length < kShortestName)
        return "Введите фамилию и имя: не меньше 2 знаков.";
    if (length > quiz::kRecordNameLength)
        return "Фамилия и имя — не больше 100 знаков.";
    if (!IsUtf8(trimmedClass) || HasControlCharacter(trimmedClass))
        return "В названии класса не должно быть управляющих знаков.";
    if (CharacterCount(trimmedClass) > quiz::kRecordClassLength)
        return "Класс — не больше 20 знаков.";
    return {};
}

TForm3::TForm3()
    : TForm("TForm3")
{
    LoadDefinition(":/Form3.form",
        {
            { "Button1Click", [this] { Button1Click(); } },
            { "Button2Click", [this] { Button2Click(); } },
        });
    Bind("Label1", Label1);
    Bind("Edit1", Edit1);
    Bind("Label2", Label2);
    Bind("Edit2", Edit2);
    Bind("Label3", Label3);
    Bind("Button1", Button1);
    Bind("Button2", Button2);
}

// «Начать тест»: the dialog closes only on a sound name and class; otherwise the problem is said
// under the fields and the focus goes to the field at fault.
void TForm3::Button1Click()
{
    const std::string problem = NameProblem(Edit1->Text(), Edit2->Text());
    if (!problem.empty()) {
        Label3->SetCaption(problem);
        const bool nameAtFault = !NameProblem(Edit1->Text(), "").empty();
        (nameAtFault ? Edit1 : Edit2)->SetFocus();
        (nameAtFault ? Edit1 : Edit2)->SelectAll();
        return;
    }
    SetModalResult(mrOk);
}

void TForm3::Button2Click()
{
    SetModalResult(mrCancel);
}

bool TForm3::AskName(std::string& name, std::string& className)
{
    Edit1->SetText(name);
    Edit2->SetText(className);
    Label3->SetCaption("");
    Edit1->SetFocus();
    Edit1->SelectAll();
    if (ShowModal() != mrOk)
        return false;
    name = TrimmedField(Edit1->Text());
    className = TrimmedField(Edit2->Text());
    return true;
}
