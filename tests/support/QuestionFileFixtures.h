// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tests {

// A question of a test file: the text, three options and the number of the right one (0: none).
struct Question {
    std::string text;
    std::array<std::string, 3> options;
    int right = 1;
};

// The answer key of the tests' own question files: the right options spread over all three
// positions, five of each.
extern const std::vector<int> AnswerKey;

// Fifteen questions whose right options follow the given answer key.
std::vector<Question> NumberedQuestions(const std::vector<int>& key);

// The file text for the questions: "?" marks the question lines, "+" the right option and "-"
// the others, each line ended by line_end.
std::string QuestionFileText(const std::vector<Question>& questions, const std::string& lineEnd = "\r\n");

// Converts UTF-8 text to Windows-1251 bytes, as a teacher's Windows editor saves it, and back.
// Written apart from the program's own decoding, on the system's converter.
std::string ToCp1251(const std::string& utf8);
std::string FromCp1251(const std::string& cp1251);

// The questions of the sample question file in the source tree (Windows-1251, CR LF), read here
// apart from the program's own reader: each block's question, options and the "+" option.
std::vector<Question> SampleQuestions();

// The grade that a score earns by the grading table.
int GradeForScore(int score);

// Converts bytes from one iconv encoding to another, such as "CP1251" to "UTF-8".
std::string Convert(const std::string& bytes, const char* from, const char* to);

// UTF-8 text as a file saved as "Unicode" by a Windows editor: a UTF-16 byte-order mark, then the
// text in UTF-16, little-endian or big-endian.
std::string ToUtf16WithMark(const std::string& utf8, bool littleEndian);

// A fresh folder that becomes the current folder for the test and is removed after it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& Path() const { return m_path; }
    // Writes a file in the folder, bytes as given.
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
    std::string m_previous;
};

}
