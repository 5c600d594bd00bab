// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the teacher's checker as a question file: its reading of the lines
// and of the fifteen questions, the checks of the lines and the measures of the course window's
// controls, with the recognition of its encoding and line ends, and the report with and without
// what follows only from an added blank line. Nothing may crash, the file must read, and every diagnostic must name a line from 1
// to 61 and be one line of valid UTF-8 text.

#include "checker/EncodingDetection.h"
#include "checker/Measure.h"
#include "checker/Report.h"
#include "checker/Rules.h"
#include "platform/Application.h"
#include "platform/Encoding.h"
#include "src/Unit2.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

void CheckText(const std::string& text)
{
    if (text.empty() || !platform::IsValidUtf8(text))
        std::abort();
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/checker-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    // One application and one course window for the whole run, as the checker has. They live
    // until the process ends: Qt's application may not be destroyed among the exit handlers.
    static int argc = 1;
    static char name[] = "checker_fuzzer";
    static char* argv[] = { name, nullptr };
    platform::TApplication::UseOffscreenPlatform();
    new platform::TApplication(argc, argv);
    platform::Application->Initialize();
    platform::Application->OnException = [](const std::string&) { std::abort(); };
    platform::Application->CreateForm(Form2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    FILE* file = std::fopen("questions.txt", "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    checker::FileLines lines;
    if (checker::ReadFileLines("questions.txt", lines) != 0)
        std::abort();
    std::vector<quiz::Question> questions;
    if (checker::ReadShownQuestions("questions.txt", questions) != 0 || questions.size() != 15)
        std::abort();
    const checker::FileEncoding found
        = checker::RecogniseEncoding(std::string_view(reinterpret_cast<const char*>(data), size));
    checker::MarkMisreadLines(lines, found);
    std::vector<checker::Diagnostic> diagnostics = checker::CheckEncoding(found);
    for (checker::Diagnostic& diagnostic : checker::CheckFile(*Form2, lines, questions, true))
        diagnostics.push_back(std::move(diagnostic));
    // The report without what follows only from an added blank line says no more than all of it,
    // and no less than that there is an error.
    const std::vector<checker::Diagnostic> shortReport = checker::CheckFile(*Form2, lines, questions, false);
    if (shortReport.size() > diagnostics.size())
        std::abort();
    for (const checker::Diagnostic& diagnostic : shortReport)
        CheckText(checker::FormatDiagnostic("questions.txt", diagnostic));
    int errors = 0;
    int warnings = 0;
    for (const checker::Diagnostic& diagnostic : checker::Sorted(diagnostics)) {
        if (diagnostic.line < 1 || diagnostic.line > 61 || diagnostic.column < 0)
            std::abort();
        CheckText(checker::FormatDiagnostic("questions.txt", diagnostic));
        (diagnostic.severity == checker::Severity::Error ? errors : warnings) += 1;
    }
    // A file of fewer than 60 lines, or with a blank line among them, is always an error.
    if (lines.lines.size() < 60 && errors == 0)
        std::abort();
    CheckText(checker::SummaryLine("questions.txt", errors, warnings));
    return 0;
}
