// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the question-file reader as a whole test reads them: StartTest and
// fifteen ReadQuestion calls over a file of those bytes. Nothing may crash, every text must be
// valid UTF-8 without a CR or LF, and the test must read its fifteen blocks and end.

#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "src/Unit2.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(const std::string& text)
{
    if (!platform::IsValidUtf8(text) || text.find('\r') != std::string::npos || text.find('\n') != std::string::npos)
        std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The question file is looked up in the current folder: each run writes it into a folder of its own.
    char folder[] = "/tmp/question-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    FILE* file = std::fopen("Zyx_vopr.txt", "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    StartTest();
    for (int n = 1; n <= QuestionsPerTest; ++n) {
        ReadQuestion();
        Check(QuestionText);
        for (const std::string& answer : Answers)
            Check(answer);
        if (RightAnswer > 3)
            std::abort();
    }
    if (QuestionNumber != QuestionsPerTest)
        std::abort();
    platform::CloseFile(QuestionFile);
    platform::CheckIOResult();
    return 0;
}
