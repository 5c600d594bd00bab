// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/Question.h"

#include "platform/Encoding.h"
#include "platform/Sha256.h"
#include "platform/Utf8.h"

namespace quiz {

namespace {

// The marker rule, line by line: a question line loses its marker; an option line loses its
// marker and, marked "+", makes its option the right one. The texts are cut in place or copied
// into the memory they already hold, so that a test of long lines allocates once.
void TakeOptionLine(int option, std::string_view line, std::array<std::string, kOptionsPerQuestion>& options, int& right)
{
    if (!line.empty() && line[0] == '+')
        right = option;
    options[option - 1].assign(line.substr(platform::Utf8PrefixLength(line, 1)));
}

}

std::string QuestionDigest(const Question& question)
{
    std::string text = question.text + "\n";
    for (const std::string& option : question.options)
        text += option + "\n";
    text += std::to_string(question.right) + "\n";
    return platform::Sha256Hex(text);
}

Question QuestionOfBlock(std::string_view questionLine, const std::array<std::string, kOptionsPerQuestion>& optionLines)
{
    Question question;
    question.text = questionLine;
    platform::Delete(question.text, 1, 1);
    for (int option = 1; option <= kOptionsPerQuestion; ++option)
        TakeOptionLine(option, optionLines[option - 1], question.options, question.right);
    return question;
}

int ReadQuestion(platform::TextFile& file, std::string& text, std::array<std::string, kOptionsPerQuestion>& options,
    int& right, std::string& lineBuffer)
{
    // A failed read gives an empty line, and the question's text is then empty too.
    platform::ReadLn(file, text);
    if (const int code = platform::IOResult())
        return code;
    platform::Delete(text, 1, 1);
    // Each block names its own right answer: a block without a "+" line has none, so that no
    // option can score on it, whatever the block before it said.
    right = 0;
    for (int option = 1; option <= kOptionsPerQuestion; ++option) {
        platform::ReadLn(file, lineBuffer);
        if (const int code = platform::IOResult())
            return code;
        TakeOptionLine(option, lineBuffer, options, right);
    }
    return 0;
}

int ReadQuestion(platform::TextFile& file, Question& question, std::string& lineBuffer)
{
    return ReadQuestion(file, question.text, question.options, question.right, lineBuffer);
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
    std::string lineBuffer;
    for (int n = 1; n <= QuestionsPerTest; ++n) {
        Question question;
        if (const int code = ReadQuestion(file, question, lineBuffer))
            return code;
        questions.push_back(std::move(question));
    }
    platform::CloseFile(file);
    return platform::IOResult();
}

}
