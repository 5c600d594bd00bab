// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "quiz/ClassList.h"

#include <string>

// The name dialog of the class journal: before a test is scored, the student gives their surname
// and name, and their class if they like. «Начать тест» (Enter) takes the two fields when they
// are sound and says what is wrong otherwise; «Отмена» (Escape) and the close box give them up.
// When the teacher's class list (quiz::kClassListFileName) lies in the start folder and names at
// least one student, the dialog asks from the list instead: the class first (ComboBox1), then the
// name among that class's names (ComboBox2), the letters typed narrowing each list, and it takes
// only a class and a name of the list, which go into the journal as the list spells them.
class TForm3 : public platform::TForm {
public:
    TForm3();

    platform::TLabel* Label1 = nullptr;
    platform::TEdit* Edit1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TEdit* Edit2 = nullptr;
    platform::TLabel* Label4 = nullptr;
    platform::TComboBox* ComboBox1 = nullptr;
    platform::TLabel* Label5 = nullptr;
    platform::TComboBox* ComboBox2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TButton* Button2 = nullptr;

    void Button1Click();
    void Button2Click();
    // A class typed or chosen: the name list becomes that class's names.
    void ComboBox1Change();

    // Whether the dialog, as last asked, offered the class list.
    bool UsesClassList() const { return m_usesList; }

    // Shows the dialog modally with the fields filled in as given, the name selected. Returns
    // true when the student went on; then the two are what they gave, trimmed.
    bool AskName(std::string& name, std::string& className);

private:
    // Reads the class list and shows the fields that go with it: the lists when it names a
    // student, the typed fields otherwise.
    void TakeClassList();
    void ListClicked();
    // The class of the list that the class field names, or null.
    const quiz::ListedClass* ChosenClass() const;

    quiz::ClassList m_list;
    bool m_usesList = false;
    // What the list dialog took, as the list spells it.
    std::string m_listedName;
    std::string m_listedClass;
};

extern TForm3* Form3;

// The name and the class as the dialog takes them: spaces (plain and no-break) trimmed at both
// ends.
std::string TrimmedField(const std::string& text);
// What is wrong with a name and a class, in Russian for the student, or an empty text when both
// may go into the journal: the name 2 to 100 characters after trimming, the class at most 20,
// neither with a control character nor with bytes that are not UTF-8.
std::string NameProblem(const std::string& name, const std::string& className);
