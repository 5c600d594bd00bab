// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QuestionFileFixtures.h"

#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tests {

// Fifteen entries; NumberedQuestions makes one question for each entry.
const std::vector<int> AnswerKey = { 1, 2, 3, 3, 2, 1, 1, 3, 2, 2, 1, 3, 1, 2, 3 };

// Makes as many questions as the key has entries. Texts carry their question's number and
// position, so for i = 0 the options are "Ответ 1.1" to "Ответ 1.3", and key[0] is the right one.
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

// For one question with right 2 and "\r\n" the text is "?Q\r\n-A\r\n+B\r\n-C\r\n"; right 0 marks
// all three options with "-".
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

// The mark is FF FE for little-endian and FE FF for big-endian; the body comes from the named LE
// or BE form, which writes no mark of its own.
std::string ToUtf16WithMark(const std::string& utf8, bool littleEndian)
{
    return (littleEndian ? std::string("\xFF\xFE") : std::string("\xFE\xFF"))
        + Convert(utf8, "UTF-8", littleEndian ? "UTF-16LE" : "UTF-16BE");
}

#ifdef _WIN32

namespace {

// The Windows code page of an iconv name, with "//TRANSLIT" telling whether a character the code
// page lacks may become a similar one; UTF-16 is not a code page and is done here (0).
struct CodePage {
    unsigned page = 0;
    // When set, page is unused and the bytes are paired into 16-bit units by ToWide and FromWide.
    bool utf16 = false;
    bool bigEndian = false;
    bool transliterate = false;
};

// "CP1251//TRANSLIT" gives page 1251 with transliterate set; any other suffix after "//" is
// dropped with transliterate left false, and a name outside the table throws.
CodePage CodePageOf(std::string_view name)
{
    CodePage page;
    if (const auto at = name.find("//"); at != std::string_view::npos) {
        page.transliterate = name.substr(at) == "//TRANSLIT";
        name = name.substr(0, at);
    }
    static const struct {
        const char* name;
        unsigned page;
    } pages[] = { { "UTF-8", CP_UTF8 }, { "CP1251", 1251 }, { "KOI8-R", 20866 }, { "CP866", 866 }, { "CP1252", 1252 } };
    for (const auto& entry : pages) {
        if (name == entry.name) {
            page.page = entry.page;
            return page;
        }
    }
    if (name == "UTF-16LE" || name == "UTF-16BE") {
        page.utf16 = true;
        page.bigEndian = name == "UTF-16BE";
        return page;
    }
    throw std::runtime_error("no code page for " + std::string(name));
}

std::wstring ToWide(const std::string& bytes, const CodePage& from)
{
    if (from.utf16) {
        std::wstring wide;
        // Two bytes make one unit: little-endian 3F 04 gives 0x043F. An odd last byte is skipped
        // by the loop, then throws.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const unsigned char a = static_cast<unsigned char>(bytes[i]);
            const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
            wide += static_cast<wchar_t>(from.bigEndian ? (a << 8 | b) : (b << 8 | a));
        }
        if (bytes.size() % 2)
            throw std::runtime_error("an odd number of UTF-16 bytes");
        return wide;
    }
    // Returned early since a zero length makes MultiByteToWideChar return 0, which would read as
    // an error.
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    // The first call, with no buffer, returns the count of units needed; MB_ERR_INVALID_CHARS
    // makes bytes invalid in the page fail instead of being replaced.
    const int units = MultiByteToWideChar(from.page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0)
        throw std::runtime_error("text not valid in code page " + std::to_string(from.page));
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(from.page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units);
    return wide;
}

std::string FromWide(const std::wstring& wide, const CodePage& to)
{
    if (to.utf16) {
        std::string bytes;
        for (const wchar_t unit : wide) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += to.bigEndian ? high : low;
            bytes += to.bigEndian ? low : high;
        }
        return bytes;
    }
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const bool utf8 = to.page == CP_UTF8;
    // WC_NO_BEST_FIT_CHARS stops a missing character from becoming a look-alike, so it becomes the
    // default character and sets defaulted, which throws below. For UTF-8 the flag to report a
    // default must be null, as the API requires.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : (to.transliterate ? 0 : WC_NO_BEST_FIT_CHARS);
    BOOL defaulted = FALSE;
    BOOL* usedDefault = utf8 ? nullptr : &defaulted;
    const int length = WideCharToMultiByte(to.page, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
    if (length <= 0 || (defaulted && !to.transliterate))
        throw std::runtime_error("text not representable in code page " + std::to_string(to.page));
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(to.page, flags, wide.data(), size, bytes.data(), length, nullptr, usedDefault);
    return bytes;
}

}

// On Windows the system's converter is its code pages.
std::string Convert(const std::string& bytes, const char* from, const char* to)
{
    // Every conversion passes through UTF-16 wide text, since both Windows calls convert to or
    // from it.
    return FromWide(ToWide(bytes, CodePageOf(from)), CodePageOf(to));
}

#else

std::string Convert(const std::string& bytes, const char* from, const char* to)
{
    // iconv_open takes the target encoding first, then the source.
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert to ") + to);
    // A single-byte page or UTF-16 becomes at most three UTF-8 bytes per input byte, and UTF-8 at
    // most two UTF-16 bytes, so one iconv call fits in four bytes per input byte.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* written = out.data();
    size_t outLeft = out.size();
    // iconv moves in and written forward and lowers inLeft and outLeft; it returns -1 for a
    // sequence invalid in the source, unrepresentable in the target, or cut short.
    size_t result = iconv(converter, &in, &inLeft, &written, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1))
        throw std::runtime_error(std::string("text not representable in ") + to);
    // What remains of outLeft is unused, so the text is size minus outLeft bytes.
    out.resize(out.size() - outLeft);
    return out;
}

#endif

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
        // The CR of CR LF is removed before decoding, so each line is decoded from Windows-1251
        // without its end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(FromCp1251(line));
    }
    std::vector<Question> questions;
    // Lines go in blocks of four, and an incomplete block at the end is dropped. substr(1) drops
    // the marker; with no '+' right stays 0, and with several the last wins.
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

// Scores 14 and 15 give 5, 11 to 13 give 4, 6 to 10 give 3, and 5 or less give 2.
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
    // If getcwd fails, m_previous stays empty and the destructor leaves the current folder alone.
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous))
        m_previous = previous;
#ifdef _WIN32
    m_path = MakeTemporaryFolder(TemporaryBase(), "pascal-loops-test-");
#else
    m_path = MakeTemporaryFolder("/tmp", "pascal-loops-test-");
#endif
    // Relative names in the test then land in the scratch folder.
    if (chdir(m_path.c_str()) != 0)
        throw std::runtime_error("chdir failed");
}

ScratchFolder::~ScratchFolder()
{
    // Going back comes before removal, so the process does not stand in the folder being removed;
    // if it cannot go back, later tests would run in a wrong folder, so the process aborts.
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
        std::abort();
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(m_path), ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    // PathOf keeps UTF-8 names intact on Windows; trunc replaces a file already there.
    std::ofstream out(PathOf(m_path + "/" + name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

}
