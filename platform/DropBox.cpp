// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DropBox.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

const char* const kTemporarySuffix = ".tmp";
const char* const kRecordSuffix = ".txt";

namespace {

constexpr std::size_t kRandomBytes = 16;
constexpr std::size_t kComputerNameLength = 32;

// The phases of a write run on its own thread: the caller and the writer agree through them on
// whether the final name may still be given.
enum Phase : int {
    Running = 0,
    Naming = 1,
    GivenUp = 2,
};

// Why the folder or the file failed, as a student can repeat it to the teacher.
std::string Reason(int error)
{
    switch (error) {
    case ENOENT:
        return "папки результатов нет (её удалили, переименовали, или ссылка на неё никуда не ведёт)";
    case ENOTDIR:
        return "папка результатов — не папка";
    case EACCES:
    case EPERM:
        return "нет прав на запись в папку результатов";
    case EROFS:
        return "папка результатов на диске, доступном только для чтения";
    case ENOSPC:
        return "на диске с папкой результатов нет места";
    case EDQUOT:
        return "исчерпана квота на диске с папкой результатов";
    case EIO:
        return "ошибка ввода-вывода на диске с папкой результатов";
    case ELOOP:
        return "имя файла записи оказалось символической ссылкой";
    case EEXIST:
        return "файл с именем новой записи уже есть";
    case ETIMEDOUT:
        return "папка результатов не отвечает (сервер или сеть недоступны)";
    default:
        return std::string("системная ошибка: ") + std::strerror(error);
    }
}

std::string StepName(DropBoxStep step)
{
    switch (step) {
    case DropBoxStep::Folder:
        return "при открытии папки";
    case DropBoxStep::Random:
        return "при выборе имени файла";
    case DropBoxStep::Create:
        return "при создании файла";
    case DropBoxStep::Write:
        return "при записи файла";
    case DropBoxStep::Sync:
        return "при сбросе файла на диск";
    case DropBoxStep::Name:
        return "при переименовании файла";
    case DropBoxStep::FolderSync:
        return "при сбросе папки на диск";
    case DropBoxStep::TimedOut:
        return "за отведённое время";
    case DropBoxStep::None:
        break;
    }
    return {};
}

std::string ErrorName(int error)
{
    const char* name = ::strerrorname_np(error);
    return name ? std::string(name) : "код " + std::to_string(error);
}

DropBoxResult Failure(DropBoxStep step, int error)
{
    DropBoxResult result;
    result.step = step;
    result.error = error;
    result.message = "Результат теста НЕ записан в журнал: " + Reason(error) + " (" + ErrorName(error) + ", "
        + StepName(step) + "). Сообщите учителю, что результат не записан, "
        + "и назовите эту причину.";
    return result;
}

FolderCheck FolderFailure(const std::string& folder, int error)
{
    FolderCheck check;
    check.error = error;
    check.message = "В папку результатов «" + folder + "» нельзя записать: " + Reason(error) + " ("
        + ErrorName(error) + "). Результаты тестов НЕ будут записаны в журнал. Позовите учителя.";
    return check;
}

bool RandomHex(std::string& hex)
{
    unsigned char bytes[kRandomBytes];
    std::size_t filled = 0;
    while (filled < kRandomBytes) {
        const ssize_t count = ::getrandom(bytes + filled, kRandomBytes - filled, 0);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(count);
    }
    static const char digits[] = "0123456789abcdef";
    hex.clear();
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return true;
}

bool WriteAll(int fd, std::string_view content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = ::write(fd, content.data() + written, content.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// The errors by which a file system says it has no such kind of rename or link at all.
bool Unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM
        || error == EXDEV;
}

// Gives the temporary file its final name without ever replacing an existing file.
int GiveFinalName(int folder, const std::string& temporary, const std::string& final)
{
    if (::renameat2(folder, temporary.c_str(), folder, final.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!Unsupported(errno))
        return errno;
    if (::linkat(folder, temporary.c_str(), folder, final.c_str(), 0) == 0) {
        // The record is in place under its final name; a temporary name left beside it would only
        // be reported to the teacher as a broken write.
        ::unlinkat(folder, temporary.c_str(), 0);
        return 0;
    }
    if (!Unsupported(errno))
        return errno;
    // No rename that keeps an existing file and no hard links: a plain rename, once the final
    // name is seen to be free. Its random part makes a file of that name appear meanwhile
    // impossible in practice.
    struct stat status;
    if (::fstatat(folder, final.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    if (::renameat(folder, temporary.c_str(), folder, final.c_str()) != 0)
        return errno;
    return 0;
}

// Syncs the folder that holds the new name, or, where the folder cannot be opened for reading,
// the whole file system through the record's own descriptor. A file system that cannot sync a
// folder at all (EINVAL) keeps its names by its own rules.
int SyncFolder(int folder, int file)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int status = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        return status == 0 || error == EINVAL ? 0 : error;
    }
    if (errno != EACCES && errno != EPERM)
        return errno;
    if (::syncfs(file) != 0)
        return errno;
    return 0;
}

DropBoxResult Write(const std::string& folderName, std::string_view content, std::string_view computer,
    std::time_t moment, std::atomic<int>* phase)
{
    std::string random;
    if (!RandomHex(random))
        return Failure(DropBoxStep::Random, errno);
    const std::string final = RecordFileName(moment, computer, random);
    const std::string temporary = final + kTemporarySuffix;

    // The folder is held by a path descriptor, which needs no right to read it, so that every
    // name below is made in the folder that was opened even if the folder is moved meanwhile.
    const int folder = ::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return Failure(DropBoxStep::Folder, errno);

    const int file = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0) {
        const int error = errno;
        ::close(folder);
        return Failure(DropBoxStep::Create, error);
    }
    // The teacher, who owns the folder but not the file, must be able to read it whatever the
    // student's umask; on a file system without modes this may fail and changes nothing.
    ::fchmod(file, 0644);

    auto failAndRemove = [&](DropBoxStep step, int error, const std::string& name) {
        ::unlinkat(folder, name.c_str(), 0);
        ::close(file);
        ::close(folder);
        return Failure(step, error);
    };

    if (!WriteAll(file, content))
        return failAndRemove(DropBoxStep::Write, errno, temporary);
    if (::fsync(file) != 0)
        return failAndRemove(DropBoxStep::Sync, errno, temporary);

    if (phase) {
        int expected = Running;
        if (!phase->compare_exchange_strong(expected, Naming))
            return failAndRemove(DropBoxStep::TimedOut, ETIMEDOUT, temporary);
    }
    if (const int error = GiveFinalName(folder, temporary, final))
        return failAndRemove(DropBoxStep::Name, error, temporary);
    if (const int error = SyncFolder(folder, file))
        return failAndRemove(DropBoxStep::FolderSync, error, final);

    ::close(file);
    ::close(folder);
    DropBoxResult result;
    result.recorded = true;
    result.fileName = final;
    return result;
}

}

std::string SafeComputerName(std::string_view computer)
{
    std::string safe;
    for (const char c : computer) {
        if (safe.size() >= kComputerNameLength)
            break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            safe += c;
        else if (!safe.empty() && safe.back() != '-')
            safe += '-';
    }
    while (!safe.empty() && safe.back() == '-')
        safe.pop_back();
    return safe.empty() ? "computer" : safe;
}

std::string RecordFileName(std::time_t moment, std::string_view computer, std::string_view randomHex)
{
    std::tm local {};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&moment, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(stamp) + "-" + SafeComputerName(computer) + "-" + std::string(randomHex) + kRecordSuffix;
}

bool IsTemporaryRecordName(std::string_view name)
{
    const std::string suffix = std::string(kRecordSuffix) + kTemporarySuffix;
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

DropBoxResult WriteToDropBox(const std::string& folder, std::string_view content, std::string_view computer,
    std::time_t moment)
{
    return Write(folder, content, computer, moment, nullptr);
}

struct DropBoxWrite::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    DropBoxResult result;
    std::atomic<int> phase { Running };
};

DropBoxWrite::DropBoxWrite(std::string folder, std::string content, std::string computer, std::time_t moment)
    : m_state(std::make_shared<State>())
{
    try {
        std::thread([state = m_state, folder = std::move(folder), content = std::move(content),
                        computer = std::move(computer), moment] {
            DropBoxResult result = Write(folder, content, computer, moment, &state->phase);
            std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
            state->done = true;
            state->ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        // No thread could be started: nothing was written, and the caller is told so.
        m_state->result = Failure(DropBoxStep::Create, error.code().value());
        m_state->done = true;
    }
}

DropBoxWrite::~DropBoxWrite()
{
    int expected = Running;
    m_state->phase.compare_exchange_strong(expected, GivenUp);
}

bool DropBoxWrite::Wait(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->ended.wait_for(lock, limit, [this] { return m_state->done; });
}

DropBoxResult DropBoxWrite::Result(std::chrono::milliseconds grace)
{
    int expected = Running;
    if (!m_state->phase.compare_exchange_strong(expected, GivenUp) && expected == Naming)
        Wait(grace);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->done)
        return m_state->result;
    return Failure(DropBoxStep::TimedOut, ETIMEDOUT);
}

DropBoxResult WriteToDropBoxWithin(const std::string& folder, std::string_view content, std::string_view computer,
    std::time_t moment, std::chrono::milliseconds limit)
{
    DropBoxWrite write(folder, std::string(content), std::string(computer), moment);
    write.Wait(limit);
    return write.Result();
}

FolderCheck CheckDropBoxFolder(const std::string& folder, std::string_view computer)
{
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0)
        return FolderFailure(folder, errno);
    if (!S_ISDIR(status.st_mode))
        return FolderFailure(folder, ENOTDIR);
    struct statvfs fileSystem;
    if (::statvfs(folder.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY))
        return FolderFailure(folder, EROFS);

    // The rights are tried for real, by creating a file as a record is created and removing it,
    // so that access lists and a server's own rules are judged as the write will meet them.
    std::string random;
    if (!RandomHex(random))
        return FolderFailure(folder, errno);
    const std::string probe = folder + "/" + RecordFileName(std::time(nullptr), computer, random) + kTemporarySuffix;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return FolderFailure(folder, errno);
    ::close(fd);
    if (::unlink(probe.c_str()) != 0)
        return FolderFailure(folder, errno);
    return FolderCheck { true, 0, {} };
}

FolderCheck CheckDropBoxFolderWithin(const std::string& folder, std::string_view computer,
    std::chrono::milliseconds limit)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        FolderCheck check;
    };
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, folder, computer = std::string(computer)] {
            FolderCheck check = CheckDropBoxFolder(folder, computer);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->check = std::move(check);
            shared->done = true;
            shared->ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        return FolderFailure(folder, error.code().value());
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (shared->ended.wait_for(lock, limit, [&] { return shared->done; }))
        return shared->check;
    return FolderFailure(folder, ETIMEDOUT);
}

}
