// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/Image.h"

// The main menu window: the background picture and four buttons. Three open the course window
// on one of its pages, the fourth ends the program.
class TForm1 : public platform::TForm {
public:
    TForm1();

    platform::TImage* Image1 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TButton* Button2 = nullptr;
    platform::TButton* Button3 = nullptr;
    platform::TButton* Button4 = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
};

extern TForm1* Form1;
