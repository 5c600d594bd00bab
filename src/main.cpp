#include "platform/Application.h"
#include "src/Unit1.h"
#include "src/Unit2.h"

using platform::Application;

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
