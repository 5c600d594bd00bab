// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Convert.h"

#include "checker/Report.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace checker {

namespace {

// The byte of each character of Windows-1251 above 0x7F, as the program decodes its bytes, so
// that a line read from Windows-1251 is written back byte for byte.
struct Cp1251Bytes {
    // One pair for each of the 128 upper bytes, stored at the index byte minus 0x80.
    std::array<std::pair<char32_t, unsigned char>, 128> characters;

    Cp1251Bytes()
    {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const std::string utf8 = DecodeSingleByte(std::string(1, static_cast<char>(byte)), TextEncoding::Windows1251);
            // Each upper byte is decoded alone through the same decoder the checker uses, and only
            // the first code point of the result is kept.
            characters[byte - 0x80] = { platform::CodePoints(utf8, 1).at(0), static_cast<unsigned char>(byte) };
        }
    }

    // The byte for the character, or 0 when Windows-1251 has none.
    unsigned char Find(char32_t c) const
    {
        // Linear search over the 128 pairs. If two bytes decode to the same character, the lower
        // byte is found first and wins.
        for (const auto& [character, byte] : characters) {
            if (character == c)
                return byte;
        }
        // Every stored byte lies between 0x80 and 0xFF, so 0 cannot be mistaken for a found byte.
        return 0;
    }
};

std::string CharacterName(char32_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Control characters, the C1 range and U+FFFD are named by their code alone, because printing
    // them would show nothing readable. A tab gives "U+0009", while "é" gives "«é» (U+00E9)".
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD)
        return code;
    std::string shown;
    platform::AppendUtf8(c, shown);
    return "«" + shown + "» (" + code + ")";
}

}

CleanCopy EncodeLines(const std::vector<std::string>& lines, OutputEncoding output, bool endLast)
{
    // The table is built once, on the first call, and shared by every later call.
    static const Cp1251Bytes cp1251;
    CleanCopy copy;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // UTF-8 output copies the line's bytes unchanged, so this branch never records a problem.
        if (output == OutputEncoding::Utf8) {
            copy.bytes += line;
        } else {
            // The column counts characters, not bytes, and starts at 1, matching ConvertProblem's
            // column.
            int column = 0;
            for (const char32_t c : platform::CodePoints(line)) {
                ++column;
                if (c < 0x80) {
                    copy.bytes += static_cast<char>(c);
                } else if (const unsigned char byte = cp1251.Find(c)) {
                    copy.bytes += static_cast<char>(byte);
                } else {
                    // The character is dropped from the bytes, and the recorded problem makes the
                    // copy unusable.
                    copy.problems.push_back({ static_cast<int>(i) + 1, column, c,
                        "в Windows-1251 нет символа " + CharacterName(c)
                            + ": замените его или сохраните копию в UTF-8 (--encoding utf-8)" });
                }
            }
        }
        // A CR LF follows every line except the last; the last gets one only when endLast is set.
        // A file whose last line had no line end therefore keeps it that way.
        if (i + 1 < lines.size() || endLast)
            copy.bytes += "\r\n";
    }
    return copy;
}

CleanCopy MakeCleanCopy(std::string_view input, const FileEncoding& encoding, OutputEncoding output)
{
    bool endLast = false;
    // LinesAsWritten sets endLast to whether the input's last line was ended by an LF or a CR.
    const std::vector<std::string> lines = LinesAsWritten(input, encoding, endLast);
    return EncodeLines(lines, output, endLast);
}

CleanCopy QuestionFileOf(const std::vector<QuestionBlock>& blocks, OutputEncoding output)
{
    // A question file built from blocks always ends its last line.
    return EncodeLines(QuestionFileLines(blocks), output, true);
}

std::string WriteOutcome::Reason(const std::string& output) const
{
    const std::string name = "«" + output + "»";
    switch (status) {
    case WriteStatus::Written: return {};
    case WriteStatus::OutputIsInput: return name + " — это сам проверяемый файл: копия не пишется поверх него";
    case WriteStatus::OutputIsLink: return name + " — символическая ссылка: через ссылку копия не пишется";
    case WriteStatus::OutputExists: return "файл " + name + " уже есть: чтобы заменить его, добавьте --force";
    case WriteStatus::OutputNotAFile: return name + " — не обычный файл: копия туда не пишется";
    case WriteStatus::Failed: return "не удалось записать " + name + ": " + WriteFailureReason(error);
    }
    return {};
}

WriteOutcome WriteFileSafely(const std::string& output, std::string_view bytes, const std::string& input, bool replace)
{
    const std::size_t slash = output.find_last_of(platform::kFolderSeparators);
    // With no separator the folder is "."; with the separator first it is "/". So "out/copy.txt"
    // gives folder "out" and name "copy.txt", and "/copy.txt" gives "/" and "copy.txt".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    // A path ending in a separator, or naming "." or "..", has no file name. It is reported as not
    // a file before the system is asked.
    if (name.empty() || name == "." || name == "..")
        return { WriteStatus::OutputNotAFile, 0 };

    const platform::SafeWriteOutcome outcome = platform::WriteFileSafely(folder, name, bytes, input, replace);
    switch (outcome.status) {
    case platform::SafeWriteStatus::Written: return { WriteStatus::Written, 0 };
    case platform::SafeWriteStatus::OutputIsInput: return { WriteStatus::OutputIsInput, 0 };
    case platform::SafeWriteStatus::OutputIsLink: return { WriteStatus::OutputIsLink, 0 };
    case platform::SafeWriteStatus::OutputExists: return { WriteStatus::OutputExists, 0 };
    case platform::SafeWriteStatus::OutputNotAFile: return { WriteStatus::OutputNotAFile, 0 };
    case platform::SafeWriteStatus::Failed: break;
    }
    // A failure, or any status the switch does not list, carries the system's error value into the
    // outcome.
    return { WriteStatus::Failed, outcome.error };
}

}
