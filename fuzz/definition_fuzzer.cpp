// Feeds arbitrary text to the window-definition reader: the parser, and a form built from what
// it accepts. The result is a definition or a clear error naming the file and a line, never a crash.

#include "platform/Application.h"
#include "platform/Definition.h"
#include "platform/Form.h"

#include <QByteArray>
#include <cstdlib>
#include <regex>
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

void ExpectLineNamed(const std::string& message)
{
    static const std::regex named(R"(^Fuzz\.form\(\d+\): .+)");
    if (!std::regex_match(message, named))
        std::abort();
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
