// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QuestionFileFixtures.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <limits.h>
#include <stdexcept>
#include <unistd.h>

namespace tests {

const std::vector<int> AnswerKey = { 1, 2, 3, 3, 2, 1, 1, 3, 2, 2, 1, 3, 1, 2, 3 };

std::vector<Question> NumberedQuestions(const std::vector<int>& key)
{
    std::vector<Question> questions;
    for (size_t i = 0; i < key.size(); ++i) {
        std::string n = std::to_string(i + 1);
        questions.push_back({ "Вопрос номер " + n + "?", { "Ответ " + n + ".1", "Ответ " + n + ".2", "Ответ " + n + ".3" },
            key[i] });
    }
    return questions;
}

std::string QuestionFileText(const std::vector<Question>& questions, const std::string& lineEnd)
{
    std::string text;
    for (const Question& q : questions) {
        text += "?" + q.text + lineEnd;
        for (int i = 0; i < 3; ++i)
            text += (q.right == i + 1 ? "+" : "-") + q.options[i] + lineEnd;
    }
    return text;
}

std::string ToCp1251(const std::string& utf8)
{
    return Convert(utf8, "UTF-8", "CP1251");
}

std::string ToUtf16WithMark(const std::string& utf8, bool littleEndian)
{
    return (littleEndian ? std::string("\xFF\xFE") : std::string("\xFE\xFF"))
        + Convert(utf8, "UTF-8", littleEndian ? "UTF-16LE" : "UTF-16BE");
}

std::string Convert(const std::string& bytes, const char* from, const char* to)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert to ") + to);
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* written = out.data();
    size_t outLeft = out.size();
    size_t result = iconv(converter, &in, &inLeft, &written, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1))
        throw std::runtime_error(std::string("text not representable in ") + to);
    out.resize(out.size() - outLeft);
    return out;
}

std::string FromCp1251(const std::string& cp1251)
{
    return Convert(cp1251, "CP1251", "UTF-8");
}

std::vector<Question> SampleQuestions()
{
    std::ifstream sample(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    if (!sample)
        throw std::runtime_error("the sample question file cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(sample, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(FromCp1251(line));
    }
    std::vector<Question> questions;
    for (size_t at = 0; at + 4 <= lines.size(); at += 4) {
        Question q;
        q.text = lines[at].substr(1);
        q.right = 0;
        for (int i = 0; i < 3; ++i) {
            const std::string& line = lines[at + 1 + i];
            q.options[i] = line.substr(1);
            if (line.starts_with('+'))
                q.right = i + 1;
        }
        questions.push_back(q);
    }
    return questions;
}

int GradeForScore(int score)
{
    if (score >= 14)
        return 5;
    if (score >= 11)
        return 4;
    if (score >= 6)
        return 3;
    return 2;
}

ScratchFolder::ScratchFolder()
{
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous))
        m_previous = previous;
    char pattern[] = "/tmp/pascal-loops-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    if (chdir(m_path.c_str()) != 0)
        throw std::runtime_error("chdir failed");
}

ScratchFolder::~ScratchFolder()
{
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
        std::abort();
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(m_path + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}
