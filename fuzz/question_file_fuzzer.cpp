// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the question-file reader as a whole test reads them: StartTest and
// fifteen ReadQuestion calls over a file of those bytes, once as the test reads them and once as
// the journal's test does, hashing the file's bytes first. Nothing may crash, every text must be
// valid UTF-8 without a CR or LF, the test must read its fifteen blocks and end, and both
// readings must give the same questions, the hash that of the bytes.

#include "platform/Encoding.h"
#include "platform/Sha256.h"
#include "platform/TextFile.h"
#include "quiz/TestSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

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

    std::vector<quiz::Question> plain;
    for (const bool hashed : { false, true }) {
        quiz::TestSession session;
        session.StartTest();
        if (hashed) {
            std::string hex;
            if (session.QuestionFileSha256(hex) != 0
                || hex != platform::Sha256Hex(std::string_view(reinterpret_cast<const char*>(data), size)))
                std::abort();
        }
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            session.ReadQuestion();
            Check(session.QuestionText);
            for (const std::string& answer : session.Answers)
                Check(answer);
            if (session.RightAnswer > 3)
                std::abort();
            const quiz::Question question { session.QuestionText, session.Answers, session.RightAnswer };
            if (!hashed)
                plain.push_back(question);
            else if (question.text != plain[n - 1].text || question.options != plain[n - 1].options
                || question.right != plain[n - 1].right)
                std::abort();
        }
        if (session.QuestionNumber != quiz::QuestionsPerTest)
            std::abort();
        session.EndTest();
    }
    return 0;
}
