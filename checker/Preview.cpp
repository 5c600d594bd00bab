// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/Preview.h"

#include "checker/Report.h"

#include "src/Unit2.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace checker {

namespace {

// A picture's place taken by a folder is said in the picture's own words.
std::string SystemReason(int error)
{
    return error == EISDIR ? "на месте картинки лежит папка" : WriteFailureReason(error);
}

// Writes all bytes to a new file `name` in the folder open as `folderFd`.
std::string WriteNewFile(int folderFd, const std::string& name, const std::string& bytes)
{
    // Whatever has the name now goes first: an old picture, or a link, which is removed itself and
    // never followed, so that the new file is made in the folder and nowhere else.
    if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT)
        return name + ": " + SystemReason(errno);
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return name + ": " + SystemReason(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return name + ": " + SystemReason(error);
        }
        done += static_cast<std::size_t>(count);
    }
    if (::close(fd) != 0)
        return name + ": " + SystemReason(errno);
    return {};
}

}

std::string PreviewName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "question-%02d.png", number);
    return name;
}

std::string WritePreview(TForm2& form, const std::vector<ShownQuestion>& questions, const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return "не удалось создать папку: " + SystemReason(errno);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno == ENOTDIR ? std::string("это не папка") : "не удалось открыть папку: " + SystemReason(errno);
    std::string failure;
    for (int n = 1; n <= static_cast<int>(questions.size()) && failure.empty(); ++n) {
        ShowOnTestPage(form, questions[n - 1], n);
        const std::string picture = form.ClientAreaPng();
        if (picture.empty())
            failure = PreviewName(n) + ": не удалось нарисовать окно";
        else
            failure = WriteNewFile(folderFd, PreviewName(n), picture);
    }
    ::close(folderFd);
    return failure;
}

}
