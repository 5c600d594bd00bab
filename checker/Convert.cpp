// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Convert.h"

#include "checker/Report.h"

#include "platform/Encoding.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace checker {

namespace {

// The byte of each character of Windows-1251 above 0x7F, as the program decodes its bytes, so
// that a line read from Windows-1251 is written back byte for byte.
struct Cp1251Bytes {
    std::array<std::pair<char32_t, unsigned char>, 128> characters;

    Cp1251Bytes()
    {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const std::string utf8 = DecodeSingleByte(std::string(1, static_cast<char>(byte)), TextEncoding::Windows1251);
            characters[byte - 0x80] = { platform::CodePoints(utf8, 1).at(0), static_cast<unsigned char>(byte) };
        }
    }

    // The byte for the character, or 0 when Windows-1251 has none.
    unsigned char Find(char32_t c) const
    {
        for (const auto& [character, byte] : characters) {
            if (character == c)
                return byte;
        }
        return 0;
    }
};

std::string CharacterName(char32_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD)
        return code;
    std::string shown;
    platform::AppendUtf8(c, shown);
    return "«" + shown + "» (" + code + ")";
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

}

CleanCopy EncodeLines(const std::vector<std::string>& lines, OutputEncoding output, bool endLast)
{
    static const Cp1251Bytes cp1251;
    CleanCopy copy;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (output == OutputEncoding::Utf8) {
            copy.bytes += line;
        } else {
            int column = 0;
            for (const char32_t c : platform::CodePoints(line)) {
                ++column;
                if (c < 0x80) {
                    copy.bytes += static_cast<char>(c);
                } else if (const unsigned char byte = cp1251.Find(c)) {
                    copy.bytes += static_cast<char>(byte);
                } else {
                    copy.problems.push_back({ static_cast<int>(i) + 1, column, c,
                        "в Windows-1251 нет символа " + CharacterName(c)
                            + ": замените его или сохраните копию в UTF-8 (--encoding utf-8)" });
                }
            }
        }
        if (i + 1 < lines.size() || endLast)
            copy.bytes += "\r\n";
    }
    return copy;
}

CleanCopy MakeCleanCopy(std::string_view input, const FileEncoding& encoding, OutputEncoding output)
{
    bool endLast = false;
    const std::vector<std::string> lines = LinesAsWritten(input, encoding, endLast);
    return EncodeLines(lines, output, endLast);
}

CleanCopy QuestionFileOf(const std::vector<QuestionBlock>& blocks, OutputEncoding output)
{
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
    const std::size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return { WriteStatus::OutputNotAFile, 0 };

    Descriptor directory;
    directory.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory.fd < 0)
        return { WriteStatus::Failed, errno };

    struct stat existing {};
    bool exists = false;
    if (fstatat(directory.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        exists = true;
        struct stat source {};
        if (S_ISLNK(existing.st_mode))
            return { WriteStatus::OutputIsLink, 0 };
        if (!input.empty() && stat(input.c_str(), &source) == 0 && source.st_dev == existing.st_dev
            && source.st_ino == existing.st_ino)
            return { WriteStatus::OutputIsInput, 0 };
        if (!S_ISREG(existing.st_mode))
            return { WriteStatus::OutputNotAFile, 0 };
        if (!replace)
            return { WriteStatus::OutputExists, 0 };
    } else if (errno != ENOENT) {
        return { WriteStatus::Failed, errno };
    }

    // The temporary file, beside the output so that renaming it never crosses a file system.
    std::random_device random;
    std::string temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = "." + name + "." + suffix + ".tmp";
        file.fd = openat(directory.fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            return { WriteStatus::Failed, errno };
    }
    if (file.fd < 0)
        return { WriteStatus::Failed, EEXIST };

    auto fail = [&](int error) {
        unlinkat(directory.fd, temporary.c_str(), 0);
        return WriteOutcome { WriteStatus::Failed, error };
    };
    if (exists && fchmod(file.fd, existing.st_mode & 07777) != 0)
        return fail(errno);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t count = write(file.fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(count);
    }
    if (fsync(file.fd) != 0)
        return fail(errno);
    const int closed = close(file.fd);
    file.fd = -1;
    if (closed != 0)
        return fail(errno);

    if (exists) {
        // Replacing: the rename puts the new file in the old one's place at once, and replaces a
        // link that appeared there meanwhile instead of following it.
        if (renameat(directory.fd, temporary.c_str(), directory.fd, name.c_str()) != 0)
            return fail(errno);
    } else if (renameat2(directory.fd, temporary.c_str(), directory.fd, name.c_str(), RENAME_NOREPLACE) != 0) {
        // A file that appeared meanwhile is not replaced; where the file system cannot rename so,
        // a hard link gives the same guarantee.
        if (errno == EEXIST) {
            unlinkat(directory.fd, temporary.c_str(), 0);
            return { WriteStatus::OutputExists, 0 };
        }
        if (errno != EINVAL && errno != ENOSYS)
            return fail(errno);
        if (linkat(directory.fd, temporary.c_str(), directory.fd, name.c_str(), 0) != 0) {
            const int error = errno;
            unlinkat(directory.fd, temporary.c_str(), 0);
            return { error == EEXIST ? WriteStatus::OutputExists : WriteStatus::Failed, error == EEXIST ? 0 : error };
        }
        unlinkat(directory.fd, temporary.c_str(), 0);
    }
    fsync(directory.fd);
    return { WriteStatus::Written, 0 };
}

}
