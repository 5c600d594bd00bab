// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DropBox.h"
#include "platform/DropBoxFiles.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>


namespace platform {

// A temporary name is the final name with this appended, e.g. "….txt.tmp".
const char* const kTemporarySuffix = ".tmp";
const char* const kRecordSuffix = ".txt";

namespace {

constexpr std::size_t kComputerNameLength = 32;

}

// Maps the errno values a write to the results folder commonly meets to a Russian phrase for the
// user; any other value falls back to ErrorReason.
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
#ifdef EDQUOT
    case EDQUOT:
        return "исчерпана квота на диске с папкой результатов";
#endif
    case EIO:
        return "ошибка ввода-вывода на диске с папкой результатов";
    case ELOOP:
        return "имя файла записи оказалось символической ссылкой";
    case EEXIST:
        return "файл с именем новой записи уже есть";
    case ETIMEDOUT:
        return "папка результатов не отвечает (сервер или сеть недоступны)";
    case EBUSY:
        return "сервер с папкой результатов считает файл записи занятым";
    default:
        return ErrorReason(error);
    }
}

// Names, in Russian, the step of the write at which the failure happened; DropBoxStep::None gives
// an empty string.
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

// The message joins the reason, the errno name and the step; the other fields of the result keep
// their defaults.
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

FolderCheck DropBoxShareFailure(const std::string& folder, int error)
{
    FolderCheck check;
    check.error = error;
    check.message = "В папку результатов «" + folder + "» нельзя записать: общая папка сервера не даёт создать "
        + "в ней ни одного файла (" + ErrorName(error) + "). Так бывает с папкой-ящиком (права 1733) на общей "
        + "папке Samba без параметра «case sensitive = yes». Результаты тестов НЕ будут записаны в журнал. "
        + "Позовите учителя.";
    return check;
}

// For a record that was kept on this computer after failing, to be handed in later by
// HandInKeptRecords.
std::string KeptMessage(const DropBoxResult& result)
{
    return "Результат теста пока не записан в журнал: " + Reason(result.error) + " (" + ErrorName(result.error)
        + ", " + StepName(result.step) + "). Результат сохранён на этом компьютере и будет передан в журнал "
        + "сам, когда папка результатов станет доступна: после следующего теста или при следующем запуске "
        + "программы на этом компьютере под этой же учётной записью.";
}

std::string MayStillAppearMessage(const DropBoxResult& result)
{
    return "Результат теста, возможно, ещё появится в журнале: " + Reason(result.error) + " ("
        + ErrorName(result.error) + ", " + StepName(result.step) + "), а сохранить его на этом компьютере "
        + "не удалось. Сообщите учителю, что результат может быть не записан, и назовите эту причину.";
}

// Keeps ASCII letters and digits, turns each run of other bytes into a single "-" (none at the
// start), stops at 32 characters and trims a trailing "-". For example, "PC 01_" followed by
// Cyrillic gives "PC-01"; an empty result becomes "computer".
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

// Turns kRandomBytes random bytes into lowercase hex, high half first, two characters per byte. It
// returns false when RandomBytes fails, and the callers then read errno for the reason.
bool NewRecordNames(std::time_t moment, std::string_view computer, std::string& final, std::string& temporary)
{
    unsigned char bytes[kRandomBytes];
    if (!RandomBytes(bytes, sizeof bytes))
        return false;
    static const char digits[] = "0123456789abcdef";
    std::string random;
    for (const unsigned char byte : bytes) {
        random += digits[byte >> 4];
        random += digits[byte & 15];
    }
    final = RecordFileName(moment, computer, random);
    temporary = final + kTemporarySuffix;
    return true;
}

// Gives "YYYYMMDD-HHMMSS-computer-random.txt" in local time; when localtime_r fails, the stamp
// stays at all zeros.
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
    // True only for a name longer than ".txt.tmp" that ends with it.
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// Writes synchronously, without a phase, so nothing can give the write up.
DropBoxResult WriteToDropBox(const std::string& folder, std::string_view content, std::string_view computer,
    std::time_t moment)
{
    std::string final;
    std::string temporary;
    if (!NewRecordNames(moment, computer, final, temporary))
        return Failure(DropBoxStep::Random, errno);
    DropBoxResult result = Write(folder, content, final, temporary, nullptr);
    result.recordName = final;
    return result;
}

// Shared between the DropBoxWrite and its detached thread through shared_ptr, so the thread can
// finish and store its result after the object is gone. The mutex guards done and result; phase is
// atomic so it can be compared and swapped without the lock.
struct DropBoxWrite::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    DropBoxResult result;
    std::string recordName;
    std::atomic<int> phase { Running };
};

DropBoxWrite::DropBoxWrite(std::string folder, std::string content, std::string computer, std::time_t moment)
    : m_state(std::make_shared<State>())
{
    // The names are chosen here, so that the caller knows the record's name even when the write
    // is given up on.
    std::string temporary;
    if (!NewRecordNames(moment, computer, m_state->recordName, temporary)) {
        m_state->result = Failure(DropBoxStep::Random, errno);
        m_state->done = true;
        return;
    }
    try {
        // The lambda holds its own copy of the shared state, so the state lives as long as the
        // thread runs; folder and content are moved in.
        std::thread([state = m_state, folder = std::move(folder), content = std::move(content),
                        final = m_state->recordName, temporary = std::move(temporary)] {
            DropBoxResult result = Write(folder, content, final, temporary, &state->phase);
            result.recordName = final;
            // The result is stored and done is set under the mutex before notifying, so Wait's
            // predicate cannot miss the end.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->result = std::move(result);
            state->done = true;
            state->ended.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        // No thread could be started: nothing was written, and the caller is told so.
        m_state->result = Failure(DropBoxStep::Create, error.code().value());
        m_state->result.recordName = m_state->recordName;
        m_state->done = true;
    }
}

// Marks a running write as given up only if it is still Running; any other phase is left as it is.
// The destructor does not wait for the thread.
DropBoxWrite::~DropBoxWrite()
{
    int expected = Running;
    m_state->phase.compare_exchange_strong(expected, GivenUp);
}

// Returns true once done is set and false when the limit passes first. It returns at once when the
// constructor already failed, since done is then set.
bool DropBoxWrite::Wait(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->ended.wait_for(lock, limit, [this] { return m_state->done; });
}

DropBoxResult DropBoxWrite::Result(std::chrono::milliseconds grace)
{
    int expected = Running;
    // The swap turns Running into GivenUp. If the phase was already Naming, the swap fails with
    // expected == Naming, and the caller waits up to grace more for the rename to end.
    const bool naming = !m_state->phase.compare_exchange_strong(expected, GivenUp) && expected == Naming;
    if (naming)
        Wait(grace);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // A result stored by the thread, even after the wait, is returned as it is.
    if (m_state->done)
        return m_state->result;
    DropBoxResult result = Failure(DropBoxStep::TimedOut, ETIMEDOUT);
    result.recordName = m_state->recordName;
    // The final name is still being given: the record may turn up yet, and the message says so.
    result.mayStillAppear = naming;
    if (naming)
        result.message = "Результат теста, возможно, ещё появится в журнале, но пока НЕ записан: "
            + Reason(ETIMEDOUT) + " (" + ErrorName(ETIMEDOUT) + ", " + StepName(DropBoxStep::Name)
            + "). Сообщите учителю, что результат может быть не записан, и назовите эту причину.";
    return result;
}

DropBoxResult WriteToDropBoxWithin(const std::string& folder, std::string_view content, std::string_view computer,
    std::time_t moment, std::chrono::milliseconds limit)
{
    // After the wait, Result gives the write up with the default grace, and the destructor then
    // finds it no longer Running.
    DropBoxWrite write(folder, std::string(content), std::string(computer), moment);
    write.Wait(limit);
    return write.Result();
}

namespace {

// A name the writer gives to a record: letters, digits and "-", ending with kRecordSuffix. A kept
// name of any other form was put there by someone else and is not handed in.
bool IsRecordName(const std::string& name)
{
    const std::string suffix = kRecordSuffix;
    // Names over 128 characters, names without the ".txt" ending (temporary names included) and
    // names containing a dot, slash or other byte before the suffix are refused, so each accepted
    // name is a plain file directly in the folder.
    if (name.size() <= suffix.size() || name.size() > 128 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = 0; i + suffix.size() < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

}

int KeepRecord(const std::string& keptFolder, const std::string& recordName, std::string_view content)
{
    // Returns 0 on success or an errno value: ENOENT with no kept folder and EINVAL for a name of
    // another form; otherwise whatever MakeFolders or Write reports.
    if (keptFolder.empty())
        return ENOENT;
    if (!IsRecordName(recordName))
        return EINVAL;
    if (const int error = MakeFolders(keptFolder))
        return error;
    const DropBoxResult kept = Write(keptFolder, content, recordName, recordName + kTemporarySuffix, nullptr);
    return kept.recorded ? 0 : kept.error;
}

HandInOutcome HandInKeptRecords(const std::string& folder, const std::string& keptFolder)
{
    HandInOutcome outcome;
    if (keptFolder.empty())
        return outcome;
    std::vector<std::string> names;
    // Names are filtered before any file is read, so that names.size() counts only real records
    // for the early stop below.
    for (const std::string& name : NamesInFolder(keptFolder)) {
        if (IsRecordName(name))
            names.push_back(name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string content;
        // A record that cannot be read is counted as left and stays for a later try.
        if (!ReadWholeFile(keptFolder + "/" + name, content)) {
            ++outcome.left;
            continue;
        }
        // The temporary name is the record's own with a random part of its own, so that it never
        // meets the temporary file of the first write of this record, which may still be there.
        unsigned char bytes[4];
        if (!RandomBytes(bytes, sizeof bytes)) {
            ++outcome.left;
            continue;
        }
        static const char digits[] = "0123456789abcdef";
        // For example, "x.txt" with the random bytes 1a2b3c4d gives the temporary name
        // "x-1a2b3c4d.txt.tmp".
        std::string temporary = name.substr(0, name.size() - std::string(kRecordSuffix).size()) + "-";
        for (const unsigned char byte : bytes) {
            temporary += digits[byte >> 4];
            temporary += digits[byte & 15];
        }
        temporary += std::string(kRecordSuffix) + kTemporarySuffix;
        const DropBoxResult result = Write(folder, content, name, temporary, nullptr);
        // A record already under its name got there by an earlier write: the folder has it.
        const bool there = result.recorded || (result.step == DropBoxStep::Name && result.error == EEXIST);
        if (there && RemoveFile(keptFolder, name) == 0)
            ++outcome.handedIn;
        else
            ++outcome.left;
        if (!there && result.step == DropBoxStep::Folder) {
            // The folder is not there: the other records would fail alike.
            outcome.left += static_cast<int>(names.size() - i - 1);
            break;
        }
    }
    return outcome;
}

FolderCheck CheckDropBoxFolderWithin(const std::string& folder, std::string_view computer,
    std::chrono::milliseconds limit)
{
    // Shared with the detached checking thread through shared_ptr, so the thread may finish after
    // the function has returned.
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
    // On timeout the thread keeps running, and its later result is stored in the shared state but
    // never read.
    return FolderFailure(folder, ETIMEDOUT);
}

}
