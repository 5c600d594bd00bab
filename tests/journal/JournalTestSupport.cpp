// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/journal/JournalTestSupport.h"

#include "platform/Sha256.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// mkdtemp replaces the six X's with a unique suffix and creates the folder with mode 0700. The
// chmod to 0755 then lets other users, such as a child run as nobody, enter and read it. When
// mkdtemp fails, the path stays empty.
ScratchFolder::ScratchFolder()
{
    char pattern[] = "/tmp/journal-test-XXXXXX";
    if (::mkdtemp(pattern))
        m_path = pattern;
    ::chmod(m_path.c_str(), 0755);
}

ScratchFolder::~ScratchFolder()
{
    // Every filesystem call below takes this error code instead of throwing, so a folder that is
    // already gone or only partly removable never throws out of the destructor.
    std::error_code ignored;
    // Folders a test made read-only are opened again first, so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored))
            ::chmod(it->path().c_str(), 0755);
    // Removal comes after the permission pass, because deleting an entry needs write permission on
    // the folder that holds it.
    std::filesystem::remove_all(m_path, ignored);
}

// The right options are copied into every answer, so the record checks out only against the same
// key. The last four choose right % 3 + 1, which always differs from right: 1 gives 2, 2 gives 3,
// 3 gives 1, and 0 gives 1.
platform::JournalRecord SoundRecord(const std::string& sha256, const std::array<int, 15>& right)
{
    platform::JournalRecord record;
    record.programVersion = "1.0";
    record.name = "Иванов Иван";
    record.className = "9А";
    record.login = "ivanov";
    record.computer = "class-07";
    record.start = "2026-12-17T14:20:05+03:00";
    record.end = "2026-12-17T14:31:40+03:00";
    record.finished = true;
    record.questionFile = "/srv/class/Zyx_vopr.txt";
    record.questionSha256 = sha256;
    for (int i = 0; i < 15; ++i) {
        record.answers[i].right = right[i];
        // The first eleven answered right, the last four with another option.
        record.answers[i].chosen = i < 11 ? right[i] : right[i] % 3 + 1;
    }
    // Score and grade are fixed numbers, not computed, so a caller that changes the answers must
    // set both again, as the tool tests do.
    record.score = 11;
    record.grade = 4;
    return record;
}

std::string SampleQuestionFile()
{
    return std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt";
}

// Assumes four lines per question: the question, then three option lines. The option whose line
// starts with '+' is the right one, and a later '+' overrides an earlier one. A question with no
// '+' keeps 0, and a file that cannot be opened leaves every entry 0.
std::array<int, 15> SampleRight()
{
    std::ifstream file(SampleQuestionFile(), std::ios::binary);
    std::array<int, 15> right {};
    std::string line;
    for (int question = 0; question < 15; ++question) {
        std::getline(file, line);
        for (int option = 1; option <= 3; ++option) {
            std::getline(file, line);
            if (!line.empty() && line[0] == '+')
                right[question] = option;
        }
    }
    return right;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps the bytes as given, with no newline translation. Truncation replaces any
    // earlier content. A failure to open is not reported.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// readdir returns entries in no set order, so the sort makes the result comparable with expected
// vectors. It is byte order, not alphabetical. A folder that cannot be opened gives an empty list.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* item = ::readdir(listing)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The child's output goes to two temporary files instead of pipes. A child that writes a lot
// therefore never blocks on a full pipe while the parent only polls it. Both files are read after
// the child has ended and are then unlinked.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    ProgramRun run;
    char outPattern[] = "/tmp/journal-out-XXXXXX";
    char errPattern[] = "/tmp/journal-err-XXXXXX";
    const int outFd = ::mkstemp(outPattern);
    const int errFd = ::mkstemp(errPattern);
    if (outFd < 0 || errFd < 0)
        return run;
    // execv needs non-const char pointers, so it gets a mutable copy of the arguments. The copy is
    // not resized afterwards, so the pointers into it stay valid, and the list ends with the null
    // pointer execv requires.
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // putenv runs after the fork, so the variables reach only the child. setgroups and setgid
        // must come before setuid, because after setuid the process may no longer change its
        // groups.
        for (const std::string& variable : options.environment)
            ::putenv(const_cast<char*>(variable.c_str()));
        // The user and group nobody have the number 65534 on Debian.
        if (options.asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        // The folder is entered after the switch of user, so it must be enterable by the user the
        // program runs as. A failed chdir or execv shows up as status 127.
        if (::chdir(options.folder.c_str()) != 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    int status = 0;
    // The deadline counts in whole seconds from time(), while polling uses WNOHANG every 20 ms.
    // With the default of 60, the child is killed at the first poll after the clock passes start +
    // 60, so at most about 61 seconds.
    const std::time_t deadline = std::time(nullptr) + options.timeoutSeconds;
    while (pid > 0) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // ran is set only when the child ended on its own. A child killed at the deadline leaves
        // ran false and signal set to SIGKILL.
        if (done == pid) {
            run.ran = true;
            break;
        }
        if (std::time(nullptr) > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(20 * 1000);
    }
    // The waitpid status either reports a normal exit or a terminating signal, so one of status
    // and signal is filled in and the other keeps its default.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    // The files are read by name after the child has ended, so everything it wrote is there.
    run.out = ReadText(outPattern);
    run.err = ReadText(errPattern);
    ::unlink(outPattern);
    ::unlink(errPattern);
    return run;
}
