#include "src/Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : TForm("TForm2")
{
    LoadDefinition(":/Form2.form",
        {
            { "FormShow", [this] { FormShow(); } },
            { "FormHide", [this] { FormHide(); } },
            { "Button1Click", [this] { Button1Click(); } },
            { "Button2Click", [this] { Button2Click(); } },
        });
    Bind("PageControl1", PageControl1);
    Bind("TabSheet1", TabSheet1);
    Bind("TabSheet2", TabSheet2);
    Bind("TabSheet3", TabSheet3);
    Bind("Memo1", Memo1);
    Bind("Memo2", Memo2);
    Bind("GroupBox1", GroupBox1);
    Bind("Label1", Label1);
    Bind("Label2", Label2);
    Bind("Label3", Label3);
    Bind("RadioButton1", RadioButton1);
    Bind("RadioButton2", RadioButton2);
    Bind("RadioButton3", RadioButton3);
    Bind("Button1", Button1);
    Bind("Button2", Button2);
}

void TForm2::FormShow()
{
}

void TForm2::FormHide()
{
}

void TForm2::Button1Click()
{
    Close();
}

void TForm2::Button2Click()
{
}
