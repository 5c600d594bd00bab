// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit3.h"

#include "platform/Encoding.h"
#include "platform/Utf8.h"
#include "quiz/JournalRecord.h"
#include "quiz/Test.h"

#include <string_view>

using namespace platform;

TForm3* Form3 = nullptr;

namespace {

// Compared with CharacterCount rather than the byte size, so "Ян" counts as 2 characters (4 bytes
// in UTF-8) and passes.
constexpr std::size_t kShortestName = 2;
// The two UTF-8 bytes of the no-break space are matched and removed together, so trimming never
// leaves half of the character behind.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool HasControlCharacter(const std::string& text)
{
    // ControlCharacterAt is asked at every byte offset, not only where characters start, and any
    // non-zero answer counts as a control character.
    char32_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ControlCharacterAt(text, i, character) != 0)
            return true;
    }
    return false;
}

}

std::string TrimmedField(const std::string& text)
{
    std::string_view rest = text;
    // Each pass tries both spaces at both ends, and the loop runs again until a whole pass removes
    // nothing, so mixed runs are trimmed completely. For example, " \xC2\xA0 Иванов " becomes
    // "Иванов". Empty or all-space input gives an empty string. The view is copied into a string
    // only once, at the end.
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
    // Both fields are checked as the dialog will store them, so spaces at the ends never count
    // towards the lengths.
    const std::string trimmedName = TrimmedField(name);
    const std::string trimmedClass = TrimmedField(className);
    // The encoding is checked before CharacterCount runs, so that count only ever sees valid
    // UTF-8.
    if (!IsValidUtf8(trimmedName) || HasControlCharacter(trimmedName))
        return "В фамилии и имени не должно быть управляющих знаков.";
    const std::size_t length = CharacterCount(trimmedName);
    // The name is checked before the class, so only the first problem found is reported. For
    // example, " А " trims to "А", which is 1 character, so the name-length message comes back
    // even if the class is also too long.
    if (length < kShortestName)
        return "Введите фамилию и имя: не меньше 2 знаков.";
    if (length > quiz::kRecordNameLength)
        return "Фамилия и имя — не больше 100 знаков.";
    if (!IsValidUtf8(trimmedClass) || HasControlCharacter(trimmedClass))
        return "В названии класса не должно быть управляющих знаков.";
    // An empty class has no lower limit: it passes with a count of 0.
    if (CharacterCount(trimmedClass) > quiz::kRecordClassLength)
        return "Класс — не больше 20 знаков.";
    return {};
}

TForm3::TForm3()
    : TForm("TForm3")
{
    // The handler names come from the form definition; each Bind fills its pointer field by
    // control name, so these fields stay null until this constructor has run.
    LoadDefinition(":/Form3.form",
        {
            { "Button1Click", [this] { Button1Click(); } },
            { "Button2Click", [this] { Button2Click(); } },
            { "ComboBox1Change", [this] { ComboBox1Change(); } },
        });
    Bind("Label1", Label1);
    Bind("Edit1", Edit1);
    Bind("Label2", Label2);
    Bind("Edit2", Edit2);
    Bind("Label4", Label4);
    Bind("ComboBox1", ComboBox1);
    Bind("Label5", Label5);
    Bind("ComboBox2", ComboBox2);
    Bind("Label3", Label3);
    Bind("Button1", Button1);
    Bind("Button2", Button2);
}

// «Начать тест»: the dialog closes only on a sound name and class; otherwise the problem is said
// under the fields and the focus goes to the field at fault.
void TForm3::Button1Click()
{
    // In list mode the typed fields are hidden, so the check goes by the combo boxes instead.
    if (m_usesList) {
        ListClicked();
        return;
    }
    const std::string problem = NameProblem(Edit1->Text(), Edit2->Text());
    if (!problem.empty()) {
        Label3->SetCaption(problem);
        // NameProblem is run again with an empty class, which passes all the class checks. So any
        // problem left must come from the name. If the name is fine and the class is too long, the
        // focus goes to Edit2.
        const bool nameAtFault = !NameProblem(Edit1->Text(), "").empty();
        (nameAtFault ? Edit1 : Edit2)->SetFocus();
        (nameAtFault ? Edit1 : Edit2)->SelectAll();
        return;
    }
    // mrOk ends the ShowModal call in AskName, which then reads the fields.
    SetModalResult(mrOk);
}

void TForm3::Button2Click()
{
    SetModalResult(mrCancel);
}

const quiz::ListedClass* TForm3::ChosenClass() const
{
    return m_list.FindClass(ComboBox1->Text());
}

void TForm3::ComboBox1Change()
{
    const quiz::ListedClass* listed = ChosenClass();
    // A class that is not in the list empties the name list instead of keeping the last class's
    // names.
    ComboBox2->SetItems(listed ? listed->students : std::vector<std::string>());
}

// «Начать тест» with the class list: a class of the list, and a name of that class's list, are
// taken whatever their case, their ё and their spaces; anything else is said under the fields,
// and the focus goes to the field at fault.
void TForm3::ListClicked()
{
    auto refuse = [this](TComboBox* field, const std::string& problem) {
        Label3->SetCaption(problem);
        field->SetFocus();
        field->SelectAll();
    };
    const quiz::ListedClass* listed = ChosenClass();
    if (!listed) {
        refuse(ComboBox1,
            TrimmedField(ComboBox1->Text()).empty() ? "Выберите класс из списка."
                                                    : "Такого класса нет в списке: выберите класс из списка.");
        return;
    }
    const std::string* student = quiz::FindStudent(*listed, ComboBox2->Text());
    if (!student) {
        refuse(ComboBox2,
            TrimmedField(ComboBox2->Text()).empty()
                ? "Выберите фамилию и имя из списка класса " + listed->name + "."
                : "Этого ученика нет в списке класса " + listed->name + ": выберите фамилию и имя из списка.");
        return;
    }
    // The list's own spelling is kept, not the typed text, so any difference in case, ё or spacing
    // from typing is dropped.
    m_listedClass = listed->name;
    m_listedName = *student;
    SetModalResult(mrOk);
}

void TForm3::TakeClassList()
{
    // A list that cannot be read, or names no student, leaves the dialog as it is without one.
    if (quiz::ReadClassList(quiz::kClassListFileName, m_list) != 0)
        m_list = {};
    // This is worked out again on every AskName call, so the list file is read again each time the
    // dialog opens.
    m_usesList = m_list.StudentCount() > 0;
    for (TControl* typed : { static_cast<TControl*>(Label1), static_cast<TControl*>(Edit1),
             static_cast<TControl*>(Label2), static_cast<TControl*>(Edit2) })
        typed->SetVisible(!m_usesList);
    for (TControl* listed : { static_cast<TControl*>(Label4), static_cast<TControl*>(ComboBox1),
             static_cast<TControl*>(Label5), static_cast<TControl*>(ComboBox2) })
        listed->SetVisible(m_usesList);
}

bool TForm3::AskName(std::string& name, std::string& className)
{
    TakeClassList();
    Label3->SetCaption("");
    if (m_usesList) {
        std::vector<std::string> classes;
        for (const quiz::ListedClass& listed : m_list.classes)
            classes.push_back(listed.name);
        ComboBox1->SetItems(std::move(classes));
        // The last class is looked up in the list; if the list does not know it, the raw text is
        // still shown for the student to correct.
        const quiz::ListedClass* listed = m_list.FindClass(className);
        ComboBox1->SetText(listed ? listed->name : className);
        ComboBox2->SetItems(listed ? listed->students : std::vector<std::string>());
        const std::string* student = listed ? quiz::FindStudent(*listed, name) : nullptr;
        ComboBox2->SetText(student ? *student : name);
        // The class comes first; a class known already leaves the name to be confirmed.
        TComboBox* first = listed ? ComboBox2 : ComboBox1;
        first->SetFocus();
        first->SelectAll();
        // On cancel or the close box, name and className are left as the caller gave them.
        if (ShowModal() != mrOk)
            return false;
        name = m_listedName;
        className = m_listedClass;
        return true;
    }
    Edit1->SetText(name);
    Edit2->SetText(className);
    Edit1->SetFocus();
    Edit1->SelectAll();
    if (ShowModal() != mrOk)
        return false;
    // Button1Click only sets mrOk after NameProblem has found nothing, so these trimmed values
    // already meet its limits.
    name = TrimmedField(Edit1->Text());
    className = TrimmedField(Edit2->Text());
    return true;
}
