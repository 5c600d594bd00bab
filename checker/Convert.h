// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/EncodingDetection.h"
#include "checker/QuestionBlock.h"

#include <string>
#include <string_view>
#include <vector>

// The clean copy of a question file: the same lines, decoded as they were written, saved in an
// encoding the program reads right, and written to disk so that nothing is lost on the way.
namespace checker {

enum class OutputEncoding {
    Windows1251, // the program's own code page
    Utf8,        // without a byte-order mark
};

// A character of the text that the output encoding cannot hold.
struct ConvertProblem {
    int line = 0;   // of the copy, counted from 1
    int column = 0; // in characters, counted from 1
    char32_t character = 0;
    std::string text; // Russian, naming the character
};

// The bytes of a clean copy and the characters it could not hold; it may be written only when
// there are none.
struct CleanCopy {
    std::string bytes;
    std::vector<ConvertProblem> problems;

    bool Usable() const { return problems.empty(); }
};

// Writes lines of UTF-8 text as a question file in the encoding, each line ended by CR LF, the
// last one only when `endLast`. A character Windows-1251 lacks is left out and named in a problem.
CleanCopy EncodeLines(const std::vector<std::string>& lines, OutputEncoding output, bool endLast);

// The clean copy of a question file's bytes: its lines as recognised (each in its own encoding,
// UTF-16 with or without its mark, a CR alone taken as a line end, the byte-order marks left
// out), and nothing else changed; a last line without a line end stays so.
CleanCopy MakeCleanCopy(std::string_view input, const FileEncoding& encoding, OutputEncoding output);

// The question file of the blocks (read from GIFT or Aiken) in the encoding, with CR LF.
CleanCopy QuestionFileOf(const std::vector<QuestionBlock>& blocks, OutputEncoding output);

enum class WriteStatus {
    Written,
    OutputIsInput,  // the output names the input file (by any path or link)
    OutputIsLink,   // the output is a symbolic link, which is never written through
    OutputExists,   // the output exists and replacing it was not asked for
    OutputNotAFile, // the output exists and is no regular file (a folder, a device...)
    Failed,         // the system refused; `error` holds its errno value
};

struct WriteOutcome {
    WriteStatus status = WriteStatus::Failed;
    int error = 0;

    // Why nothing was written, in Russian, naming the output; empty when it was written.
    std::string Reason(const std::string& output) const;
};

// Writes the bytes to a new file `output` in a temporary file beside it, which then takes the
// output's name at once, so that no reader ever sees half a file. It refuses an output that is
// the input file (`input` may be empty when there is none), a symbolic link, or anything but a
// regular file, and an existing output unless `replace`; a file it replaces keeps its permissions.
WriteOutcome WriteFileSafely(const std::string& output, std::string_view bytes, const std::string& input, bool replace);

}
