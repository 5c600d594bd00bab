// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the checker's converters: as a Moodle GIFT file and as an Aiken file,
// and as a question file whose encoding and line ends are recognised and of which a clean copy
// is made. Nothing may crash; every note must name a line of the input and be one line of valid
// UTF-8; a reader takes at most fifteen questions; questions must be valid UTF-8 of one line (a
// line that is no UTF-8 is read as Windows-1251) and come back the same through the writer of
// their format; the clean copy in UTF-8 must be valid UTF-8; and the clean copy's mends must
// name lines of the file, be one line each, and leave nothing more to mend.

#include "checker/Aiken.h"
#include "checker/Convert.h"
#include "checker/EncodingDetection.h"
#include "checker/Gift.h"
#include "checker/Mend.h"
#include "platform/Encoding.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckOneLine(const std::string& text)
{
    Require(platform::IsValidUtf8(text));
    Require(text.find_first_of("\r\n") == std::string::npos);
}

void CheckImport(const checker::ImportResult& result, int lines,
    checker::ImportResult (*read)(std::string_view), checker::ExportResult (*write)(const std::vector<checker::QuestionBlock>&))
{
    Require(result.blocks.size() <= 15);
    Require(result.usable >= static_cast<int>(result.blocks.size()));
    Require(result.Complete() == (result.blocks.size() == 15));
    for (const checker::ImportNote& note : result.notes) {
        Require(note.line >= 0 && note.line <= lines);
        Require(!note.text.empty());
        CheckOneLine(note.text);
    }
    for (const checker::QuestionBlock& block : result.blocks) {
        CheckOneLine(block.text);
        for (const std::string& option : block.options)
            CheckOneLine(option);
        Require(block.right >= 1 && block.right <= 3);
    }
    const checker::ExportResult written = write(result.blocks);
    if (!written.Usable())
        return;
    const checker::ImportResult again = read(written.text);
    Require(again.blocks.size() == result.blocks.size());
    for (std::size_t i = 0; i < again.blocks.size(); ++i) {
        Require(again.blocks[i].text == result.blocks[i].text);
        Require(again.blocks[i].options == result.blocks[i].options);
        Require(again.blocks[i].right == result.blocks[i].right);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\n' || (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n')))
            ++lines;
    }
    CheckImport(checker::ReadGift(input), lines, checker::ReadGift, checker::WriteGift);
    CheckImport(checker::ReadAiken(input), lines, checker::ReadAiken, checker::WriteAiken);

    const checker::FileEncoding found = checker::RecogniseEncoding(input);
    int previous = 0;
    for (const checker::EncodingRun& run : found.misread) {
        Require(run.firstLine > previous && run.firstLine <= run.lastLine);
        Require(run.lastLine <= static_cast<int>(found.lines.size()));
        Require(checker::IsMisreadEncoding(run.encoding));
        Require(platform::IsValidUtf8(run.seen) && platform::IsValidUtf8(run.meant));
        previous = run.lastLine;
    }
    Require(found.firstCrOnlyLine >= 0 && found.firstCrOnlyLine <= static_cast<int>(found.lines.size()));
    const checker::CleanCopy copy = checker::MakeCleanCopy(input, found, checker::OutputEncoding::Utf8);
    Require(copy.Usable() && platform::IsValidUtf8(copy.bytes));
    const checker::CleanCopy cp1251 = checker::MakeCleanCopy(input, found, checker::OutputEncoding::Windows1251);
    for (const checker::ConvertProblem& problem : cp1251.problems) {
        Require(problem.line >= 1 && problem.column >= 1);
        CheckOneLine(problem.text);
    }

    bool endLast = false;
    std::vector<std::string> written = checker::LinesAsWritten(input, found, endLast);
    const int count = static_cast<int>(written.size());
    for (const checker::Mend& mend : checker::MendQuestionLines(written)) {
        Require(mend.line >= 1 && mend.line <= count);
        CheckOneLine(mend.text);
    }
    Require(checker::MendQuestionLines(written).empty());
    return 0;
}
