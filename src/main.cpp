// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"
#include "src/Unit1.h"
#include "src/Unit2.h"
#include "src/Unit3.h"

#include <exception>

using platform::Application;

int main(int argc, char** argv)
{
    platform::TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Form2->Journal->CheckFolderWhenRunning();
        Application->Run();
    } catch (...) {
        // A window that cannot be built (or memory that runs out) ends the program with a message
        // and a failure code rather than an abort.
        return Application->HandleFatalException(std::current_exception());
    }
    return 0;
}
