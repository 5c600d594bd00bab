// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Label.h"

#include <string>

// The name dialog of the class journal: before a test is scored, the student gives their surname
// and name, and their class if they like. «Начать тест» (Enter) takes the two fields when they
// are sound and says what is wrong otherwise; «Отмена» (Escape) and the close box give them up.
class TForm3 : public platform::TForm {
public:
    TForm3();

    platform::TLabel* Label1 = nullptr;
    platform::TEdit* Edit1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TEdit* Edit2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TButton* Button2 = nullptr;

    void Button1Click();
    void Button2Click();

    // Shows the dialog modally with the fields filled in as given, the name selected. Returns
    // true when the student went on; then the two are what they gave, trimmed.
    bool AskName(std::string& name, std::string& className);
};

extern TForm3* Form3;

// The name and the class as the dialog takes them: spaces (plain and no-break) trimmed at both
// ends.
std::string TrimmedField(const std::string& text);
// What is wrong with a name and a class, in Russian for the student, or an empty text when both
// may go into the journal: the name 2 to 100 characters after trimming, the class at most 20,
// neither with a control character nor with bytes that are not UTF-8.
std::string NameProblem(const std::string& name, const std::string& className);
