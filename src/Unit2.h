#pragma once

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/Memo.h"
#include "platform/PageControl.h"
#include "platform/RadioButton.h"

// The course window: the theory, the practical assignments and the test, as three pages.
// Showing the window starts a test and hiding it ends the test, whichever page is in front.
class TForm2 : public platform::TForm {
public:
    TForm2();

    platform::TPageControl* PageControl1 = nullptr;
    platform::TTabSheet* TabSheet1 = nullptr;
    platform::TTabSheet* TabSheet2 = nullptr;
    platform::TTabSheet* TabSheet3 = nullptr;
    platform::TMemo* Memo1 = nullptr;
    platform::TMemo* Memo2 = nullptr;
    platform::TGroupBox* GroupBox1 = nullptr;
    platform::TLabel* Label1 = nullptr;
    platform::TLabel* Label2 = nullptr;
    platform::TLabel* Label3 = nullptr;
    platform::TRadioButton* RadioButton1 = nullptr;
    platform::TRadioButton* RadioButton2 = nullptr;
    platform::TRadioButton* RadioButton3 = nullptr;
    platform::TButton* Button1 = nullptr;
    platform::TButton* Button2 = nullptr;

    void FormShow();
    void FormHide();
    void Button1Click();
    void Button2Click();
};

extern TForm2* Form2;
