// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/TestSession.h"

#include "platform/Sha256.h"
#include "quiz/Grading.h"

namespace quiz {

void TestSession::StartTest(const std::string& fileName)
{
    Score = 0;
    QuestionNumber = 0;
    platform::AssignFile(QuestionFile, fileName);
    platform::Reset(QuestionFile);
    platform::CheckIOResult();
}

void TestSession::ReadQuestion()
{
    // The question starts from the current fields, so a read that fails partway leaves each field
    // not yet reached as the block before set it; only a question line that was read resets the
    // right option to 0.
    Question question { QuestionText, Answers, RightAnswer };
    const int code = quiz::ReadQuestion(QuestionFile, question);
    QuestionText = std::move(question.text);
    Answers = std::move(question.options);
    RightAnswer = static_cast<unsigned char>(question.right);
    // The fields are taken back before the error is raised, and QuestionNumber grows only after a
    // whole block was read.
    if (code != 0)
        throw platform::EInOutError(code);
    ++QuestionNumber;
}

void TestSession::WorkOutGrade()
{
    Grade = GradeForScore(Score);
}

void TestSession::EndTest()
{
    platform::CloseFile(QuestionFile);
    platform::CheckIOResult();
}

int TestSession::QuestionFileSha256(std::string& hex)
{
    hex.clear();
    const std::string_view bytes = platform::ReadWholeFile(QuestionFile);
    if (const int code = platform::IOResult())
        return code;
    hex = platform::Sha256Hex(bytes);
    return 0;
}

}
