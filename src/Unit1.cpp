// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit1.h"

#include "src/Unit2.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm("TForm1")
{
    LoadDefinition(":/Form1.form",
        {
            { "Button1Click", [this] { Button1Click(); } },
            { "Button2Click", [this] { Button2Click(); } },
            { "Button3Click", [this] { Button3Click(); } },
            { "Button4Click", [this] { Button4Click(); } },
        });
    Bind("Image1", Image1);
    Bind("Button1", Button1);
    Bind("Button2", Button2);
    Bind("Button3", Button3);
    Bind("Button4", Button4);
}

// Each course button chooses its page while the course window is hidden, then shows it modally.

void TForm1::Button1Click()
{
    Form2->PageControl1->SetPageIndex(0);
    Form2->ShowModal();
}

void TForm1::Button2Click()
{
    Form2->PageControl1->SetPageIndex(1);
    Form2->ShowModal();
}

void TForm1::Button3Click()
{
    Form2->PageControl1->SetPageIndex(2);
    Form2->ShowModal();
}

// Closing the main window stops the event loop, which ends the program.
void TForm1::Button4Click()
{
    Close();
}
