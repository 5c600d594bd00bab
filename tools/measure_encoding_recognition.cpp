// SPDX-License-Identifier: GPL-3.0-or-later
// Measures how well a line of a few words is recognised in each encoding a teacher's editor may
// save: by ICU's charset detector and by the checker's own recognition, on lines of the sample
// question file (which the checker's letter-pair table was not made from) and of the theory text
// (which it was). Prints one table in Markdown.
//
//   build/tools/measure_encoding_recognition SOURCE_FOLDER
//
// A line counts as recognised by ICU when the detector's best match names its encoding, and by
// the checker when a file of that one line is reported in its encoding (for Windows-1251 and
// UTF-8: when nothing is reported). A line that the program shows right although it is in another
// encoding (a Mac Cyrillic line without capitals reads the same in Windows-1251) is not counted
// for that encoding. Mac Cyrillic is not among ICU's charsets at all.

#include "checker/EncodingDetection.h"

#include <unicode/ucsdet.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

struct Encoding {
    const char* label;
    const char* iconv;
    const char* icu; // ICU's name for it, or nullptr when ICU has none
    checker::TextEncoding encoding;
};

const Encoding kEncodings[] = {
    { "Windows-1251", "CP1251", "windows-1251", checker::TextEncoding::Windows1251 },
    { "UTF-8", "UTF-8", "UTF-8", checker::TextEncoding::Utf8 },
    { "KOI8-R", "KOI8-R", "KOI8-R", checker::TextEncoding::Koi8R },
    { "CP866", "CP866", "IBM866", checker::TextEncoding::Cp866 },
    { "ISO 8859-5", "ISO-8859-5", "ISO-8859-5", checker::TextEncoding::Iso8859_5 },
    { "Mac Cyrillic", "MACCYRILLIC", nullptr, checker::TextEncoding::MacCyrillic },
};

// The text in the encoding; what the encoding lacks is spelt as the converter spells it.
std::string Encode(const std::string& utf8, const char* encoding)
{
    iconv_t converter = iconv_open((std::string(encoding) + "//TRANSLIT").c_str(), "UTF-8");
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* written = out.data();
    std::size_t outLeft = out.size();
    iconv(converter, &in, &inLeft, &written, &outLeft);
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

std::vector<std::string> RussianLines(const std::string& path, bool fromWindows1251)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (fromWindows1251)
            line = checker::DecodeSingleByte(line, checker::TextEncoding::Windows1251);
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        line = line.substr(first);
        bool cyrillic = false;
        for (char c : line)
            cyrillic = cyrillic || static_cast<unsigned char>(c) >= 0x80;
        if (cyrillic)
            lines.push_back(line);
    }
    return lines;
}

// The line's first `words` words, or an empty text when it has fewer; 0 takes the whole line.
std::string FirstWords(const std::string& line, int words)
{
    if (words == 0)
        return line;
    std::istringstream in(line);
    std::string word;
    std::string out;
    for (int n = 0; n < words; ++n) {
        if (!(in >> word))
            return {};
        out += (n ? " " : "") + word;
    }
    return out;
}

bool IcuRecognises(UCharsetDetector* detector, const std::string& bytes, const Encoding& encoding)
{
    if (!encoding.icu)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector, &status);
    if (U_FAILURE(status) || !match)
        return false;
    const char* name = ucsdet_getName(match, &status);
    return U_SUCCESS(status) && name && strcasecmp(name, encoding.icu) == 0;
}

bool CheckerRecognises(const std::string& bytes, const Encoding& encoding)
{
    const checker::FileEncoding found = checker::RecogniseEncoding(bytes + "\r\n");
    if (!checker::IsMisreadEncoding(encoding.encoding))
        return found.misread.empty();
    return found.misread.size() == 1 && found.misread[0].encoding == encoding.encoding;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    struct Text {
        const char* name;
        std::vector<std::string> lines;
    };
    const Text texts[] = {
        { "sample questions", RussianLines(source + "/sample/Zyx_vopr.txt", true) },
        { "theory text", RussianLines(source + "/resources/theory.txt", false) },
    };
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU's detector cannot be opened: %s\n", u_errorName(status));
        return 1;
    }
    std::printf("ICU's detectable charsets:");
    UEnumeration* names = ucsdet_getAllDetectableCharsets(detector, &status);
    for (const char* name; (name = uenum_next(names, nullptr, &status)) != nullptr;)
        std::printf(" %s", name);
    uenum_close(names);
    std::printf("\n");
    for (const Text& text : texts) {
        std::printf("\n%s (%zu lines)\n\n| words | lines |", text.name, text.lines.size());
        for (const Encoding& encoding : kEncodings)
            std::printf(" %s ICU | %s ours |", encoding.label, encoding.label);
        std::printf("\n|---|---|");
        for (std::size_t i = 0; i < std::size(kEncodings); ++i)
            std::printf("---|---|");
        std::printf("\n");
        for (int words : { 1, 2, 3, 5, 8, 0 }) {
            std::vector<std::string> samples;
            for (const std::string& line : text.lines) {
                std::string cut = FirstWords(line, words);
                bool cyrillic = false;
                for (char c : cut)
                    cyrillic = cyrillic || static_cast<unsigned char>(c) >= 0x80;
                if (cyrillic)
                    samples.push_back(cut);
            }
            if (words)
                std::printf("| %d | %zu |", words, samples.size());
            else
                std::printf("| whole line | %zu |", samples.size());
            for (const Encoding& encoding : kEncodings) {
                int icu = 0;
                int ours = 0;
                int counted = 0;
                for (const std::string& sample : samples) {
                    const std::string bytes = Encode(sample, encoding.iconv);
                    if (checker::IsMisreadEncoding(encoding.encoding)
                        && checker::DecodeSingleByte(bytes, encoding.encoding)
                            == checker::DecodeSingleByte(bytes, checker::TextEncoding::Windows1251))
                        continue;
                    ++counted;
                    icu += IcuRecognises(detector, bytes, encoding) ? 1 : 0;
                    ours += CheckerRecognises(bytes, encoding) ? 1 : 0;
                }
                const double n = counted == 0 ? 1.0 : counted;
                std::printf(" %.0f%% | %.0f%% |", 100.0 * icu / n, 100.0 * ours / n);
            }
            std::printf("\n");
        }
    }
    ucsdet_close(detector);
    return 0;
}
