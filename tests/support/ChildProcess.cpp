// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tests {

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}

// Runs argv[0] by path through execv, with no PATH search, and captures stdout and stderr in
// temporary files. It waits up to timeoutSeconds and returns the exit status or signal. ran is set
// only if the child was reaped in time; if mkstemp fails, run comes back untouched.
ProgramRun RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    ProgramRun run;
    char outPattern[] = "/tmp/program-out-XXXXXX";
    char errPattern[] = "/tmp/program-err-XXXXXX";
    const int outFd = ::mkstemp(outPattern);
    const int errFd = ::mkstemp(errPattern);
    if (outFd < 0 || errFd < 0) {
        if (outFd >= 0) {
            ::close(outFd);
            ::unlink(outPattern);
        }
        if (errFd >= 0) {
            ::close(errFd);
            ::unlink(errPattern);
        }
        return run;
    }
    // Copies argv so that data() yields the writable char* that execv takes, with a null
    // terminator.
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // putenv keeps the pointer itself, which is fine because options outlives the child until
        // exec.
        for (const std::string& variable : options.environment)
            ::putenv(const_cast<char*>(variable.c_str()));
        for (const std::string& name : options.unset)
            ::unsetenv(name.c_str());
        // Extends LSAN_OPTIONS only when it is already set.
        if (const char* leakOptions = ::getenv("LSAN_OPTIONS"))
            ::setenv("LSAN_OPTIONS", (std::string(leakOptions) + ":print_suppressions=0").c_str(), 1);
        // The user and group nobody have the number 65534 on Debian.
        if (options.asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        if (::chdir(options.folder.c_str()) != 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    int status = 0;
    // Polling every 20 ms against a whole-second deadline, the child is killed only once time
    // passes the deadline, up to about one second late.
    const std::time_t deadline = std::time(nullptr) + options.timeoutSeconds;
    while (pid > 0) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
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
    // A killed child reports SIGKILL in signal and sets no status.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    // The output is read only after the child is reaped, then the files are removed.
    run.out = ReadAll(outPattern);
    run.err = ReadAll(errPattern);
    ::unlink(outPattern);
    ::unlink(errPattern);
    return run;
}

}
