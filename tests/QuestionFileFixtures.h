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

// Fifteen questions whose right options follow the given answer key.
std::vector<Question> NumberedQuestions(const std::vector<int>& key);

// The file text for the questions: "?" marks the question lines, "+" the right option and "-"
// the others, each line ended by line_end.
std::string QuestionFileText(const std::vector<Question>& questions, const std::string& lineEnd = "\r\n");

// Converts UTF-8 text to Windows-1251 bytes, as a teacher's Windows editor saves it.
std::string ToCp1251(const std::string& utf8);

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
