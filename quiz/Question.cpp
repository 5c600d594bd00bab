// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/Question.h"

#include "platform/Encoding.h"
#include "platform/Sha256.h"

namespace quiz {

namespace {

// The marker rule, line by line: a question line loses its marker; an option line loses its
// marker and, marked "+", makes its option the right one.
void TakeQuestionLine(std::string_view line, Question& question)
{
    question.text = platform::CopyFrom(line, 2);
}

void TakeOptionLine(int option, std::string_view line, Question& question)
{
    if (!line.empty() && line[0] == '+')
        question.right = option;
    question.options[option - 1] = platform::CopyFrom(line, 2);
}

}

Question QuestionOfBlock(std::string_view questionLine, const std::array<std::string, kOptionsPerQuestion>& optionLines)
{
    Question question;
    TakeQuestionLine(questionLine, question);
    for (int option = 1; option <= kOptionsPerQuestion; ++option)
        TakeOptionLine(option, optionLines[option - 1], question);
    return question;
}

int ReadQuestion(platform::TextFile& file, Question& question)
{
    std::string line;
    platform::ReadLn(file, line);
    // A failed read gives an empty line, and the question's text is then empty too.
    TakeQuestionLine(line, question);
    if (const int code = platform::IOResult())
        return code;
    // Each block names its own right answer: a block without a "+" line has none, so that no
    // option can score on it, whatever the block before it said.
    question.right = 0;
    for (int option = 1; option <= kOptionsPerQuestion; ++option) {
        platform::ReadLn(file, line);
        if (const int code = platform::IOResult())
            return code;
        TakeOptionLine(option, line, question);
    }
    return 0;
}

int ReadTest(const std::string& path, std::vector<Question>& questions, std::string* sha256)
{
    questions.clear();
    platform::IOResult();
    platform::TextFile file;
    platform::AssignFile(file, path);
    platform::Reset(file);
    if (const int code = platform::IOResult())
        return code;
    if (sha256 != nullptr) {
        const std::string_view bytes = platform::ReadWholeFile(file);
        if (const int code = platform::IOResult())
            return code;
        *sha256 = platform::Sha256Hex(bytes);
    }
    for (int n = 1; n <= QuestionsPerTest; ++n) {
        Question question;
        if (const int code = ReadQuestion(file, question))
            return code;
        questions.push_back(std::move(question));
    }
    platform::CloseFile(file);
    return platform::IOResult();
}

}
