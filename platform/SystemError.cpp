// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemError.h"

#include "platform/FileSystem.h"

#include <cerrno>

namespace platform {

namespace {

struct ErrorWords {
    int error;
    const char* name;
    const char* reason; // null where the value has no words of its own
};

// The values the file calls give on both systems; the names are those of the C library, so
// that a report reads the same whichever system wrote it.
constexpr ErrorWords kErrors[] = {
    { ENOENT, "ENOENT", "нет такой папки или файла" },
    { ENOTDIR, "ENOTDIR", "часть пути — не папка" },
    { EISDIR, "EISDIR", "это папка" },
    { EACCES, "EACCES", "нет прав" },
    { EPERM, "EPERM", "нет прав" },
    { EROFS, "EROFS", "диск только для чтения" },
    { ENOSPC, "ENOSPC", "на диске нет места" },
    { EIO, "EIO", "ошибка ввода-вывода" },
    { ENAMETOOLONG, "ENAMETOOLONG", "слишком длинное имя" },
    { ELOOP, "ELOOP", "имя оказалось символической ссылкой" },
    { EEXIST, "EEXIST", "файл с таким именем уже есть" },
    { ETIMEDOUT, "ETIMEDOUT", "диск не отвечает (сервер или сеть недоступны)" },
    { EMFILE, "EMFILE", "открыто слишком много файлов" },
    { ENFILE, "ENFILE", "открыто слишком много файлов" },
    { ENOMEM, "ENOMEM", "не хватает памяти" },
    { EAGAIN, "EAGAIN", nullptr },
    { EINVAL, "EINVAL", "недопустимое имя" },
    { EBUSY, "EBUSY", "файл занят другой программой" },
    { EXDEV, "EXDEV", nullptr },
    { ENXIO, "ENXIO", nullptr },
    { ENODEV, "ENODEV", nullptr },
#ifdef ESTALE
    { ESTALE, "ESTALE", "папка на сервере больше не доступна" },
#endif
};

const ErrorWords* WordsOf(int error)
{
    for (const ErrorWords& words : kErrors)
        if (words.error == error)
            return &words;
    return nullptr;
}

}

std::string ErrorName(int error)
{
    if (error == kQuotaExceeded)
        return "EDQUOT";
    if (const ErrorWords* words = WordsOf(error))
        return words->name;
    return "код " + std::to_string(error);
}

std::string ErrorReason(int error)
{
    // Not every system's errno names a used-up quota, so it is not in the table.
    if (error == kQuotaExceeded)
        return "исчерпана квота на диске";
    if (const ErrorWords* words = WordsOf(error); words != nullptr && words->reason != nullptr)
        return words->reason;
    return "системная ошибка " + std::to_string(error) + " (" + ErrorName(error) + ")";
}

}
