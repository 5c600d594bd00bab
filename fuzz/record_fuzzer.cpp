// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the journal's record reader and to the teacher's tool's judging of a
// file. Nothing may crash; a text read as a whole record must be written back to exactly the same
// text, and every reason given must be valid UTF-8 naming its line.

#include "platform/Encoding.h"
#include "quiz/JournalRecord.h"
#include "results/Journal.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quiz::RecordReading reading = quiz::ReadRecord(text);
    if (reading.problem == quiz::RecordProblem::None) {
        if (quiz::FormatRecord(reading.record) != text)
            std::abort();
    } else if (reading.line < 1 || !platform::IsValidUtf8(reading.reason)
        || reading.reason.rfind("строка " + std::to_string(reading.line) + ": ", 0) != 0) {
        std::abort();
    }
    results::QuestionKey key;
    const results::JournalEntry entry = results::JudgeFile("record.txt", text, key);
    if (entry.isRecord != (reading.problem == quiz::RecordProblem::None))
        std::abort();
    if (entry.score < 0 || entry.score > quiz::QuestionsPerTest)
        std::abort();
    return 0;
}
