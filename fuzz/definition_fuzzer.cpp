// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the window-definition reader: the parser, and a form built from what
// it accepts. The result is a definition or a clear error naming the file and a line, never a crash.

#include "platform/Application.h"
#include "platform/Definition.h"
#include "platform/Form.h"

#include <QByteArray>
#include <cstdlib>
#include <string>

namespace {

class TFuzzForm : public platform::TForm {
public:
    TFuzzForm()
        : TForm("TFuzzForm")
    {
    }
};

platform::TApplication* g_application;

// An error message is "Fuzz.form(LINE): TEXT" on one line: the file, a line number, and a text
// that is not empty and holds no control character, since names quoted in it show theirs as #N.
// Checked byte by byte; a regular expression's "." would stop at a CR that the text might hold.
void ExpectLineNamed(const std::string& message)
{
    const std::string prefix = "Fuzz.form(";
    if (message.compare(0, prefix.size(), prefix) != 0)
        std::abort();
    std::size_t at = prefix.size();
    const std::size_t digits = at;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9')
        ++at;
    if (at == digits || message.compare(at, 3, "): ") != 0 || at + 3 == message.size())
        std::abort();
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_application = new platform::TApplication(*argc, *argv);
    g_application->Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        platform::ParseDefinition(text, "Fuzz.form");
    } catch (const platform::EDefinitionError& error) {
        ExpectLineNamed(error.Message());
        return 0;
    }
    // The text parsed: build a form from it, which may still fail on a class or a property.
    try {
        TFuzzForm form;
        form.ApplyDefinition(text, "Fuzz.form", {});
    } catch (const platform::EDefinitionError& error) {
        ExpectLineNamed(error.Message());
    }
    return 0;
}
