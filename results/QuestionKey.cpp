// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/QuestionKey.h"

#include "platform/Encoding.h"
#include "platform/Sha256.h"
#include "platform/TextFile.h"

#include <filesystem>

namespace results {

int ReadQuestionKey(const std::string& path, QuestionKey& key)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(path), error);
    if (!error && size > kQuestionFileMaximumSize)
        return kQuestionFileTooLarge;
    platform::TextFile file;
    platform::AssignFile(file, path);
    platform::Reset(file);
    if (const int code = platform::IOResult())
        return code;
    std::string line;
    for (int question = 0; question < platform::kRecordQuestions; ++question) {
        // The question line, then the three options. Past the end of the file the reader gives
        // empty lines, which mark nothing, as they do in the test.
        platform::ReadLn(file, line);
        platform::Delete(line, 1, 1);
        key.questions[question] = line;
        key.right[question] = 0;
        for (int option = 1; option <= 3; ++option) {
            platform::ReadLn(file, line);
            if (!line.empty() && line[0] == '+')
                key.right[question] = option;
            key.options[question][option - 1] = platform::CopyFrom(line, 2);
        }
        if (const int code = platform::IOResult()) {
            platform::CloseFile(file);
            platform::IOResult();
            return code;
        }
    }
    platform::CloseFile(file);
    platform::IOResult();
    if (const int error = platform::Sha256OfFile(path, key.sha256))
        return error;
    return 0;
}

}
