// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/CheckerSupport.h"

#include "tests/QuestionFileFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tests {

namespace {

std::string ReadAll(const std::string& path)
{
    // Read in binary so the bytes stay as written; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}

CheckerRun RunChecker(const std::vector<std::string>& arguments, const std::string& folder, bool asNobody)
{
    CheckerRun run;
    // The output is written to temporary files and read only after the child has ended or been
    // killed. If either file cannot be made, the run comes back default-constructed.
    char outPattern[] = "/tmp/checker-out-XXXXXX";
    char errPattern[] = "/tmp/checker-err-XXXXXX";
    const int outFd = ::mkstemp(outPattern);
    const int errFd = ::mkstemp(errPattern);
    if (outFd < 0 || errFd < 0)
        return run;
    std::vector<std::string> argv = { CHECKER_PATH };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // A failed fork gives -1, which the pid > 0 guards below use to skip the waiting and the kill.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // The user and group nobody have the number 65534 on Debian.
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        // Exit code 126 marks a failed drop of privileges, and 127 a failed chdir or exec. The
        // test can read these from run.status.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        // A plain terminal: no display, whatever platform the tests themselves use.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        // Under the leak checker the run's standard error must stay the checker's own: the
        // summary of the suppressed leaks of system libraries is not printed.
        if (const char* options = ::getenv("LSAN_OPTIONS"))
            ::setenv("LSAN_OPTIONS", (std::string(options) + ":print_suppressions=0").c_str(), 1);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    int status = 0;
    bool ended = false;
    // Polls every 100 ms, 600 times at most, so a checker that runs for longer than about 60
    // seconds is killed.
    for (int tenth = 0; pid > 0 && tenth < 600; ++tenth) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ended = true;
            break;
        }
        ::usleep(100 * 1000);
    }
    // The blocking waitpid after SIGKILL reaps the child, so no zombie is left behind.
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    // The status is only set after a normal exit; a killed or signalled child leaves the default
    // from CheckerRun.
    if (ended && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = ReadAll(outPattern);
    run.err = ReadAll(errPattern);
    ::unlink(outPattern);
    ::unlink(errPattern);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        run.outLines.push_back(line);
    return run;
}

std::string SampleBytes()
{
    return ReadAll(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt");
}

std::vector<std::string> SampleLines()
{
    // The sample file is CP1251 text. It is converted first, then split on '\n' with each '\r'
    // dropped; a final newline adds no empty line at the end.
    const std::string text = Convert(SampleBytes(), "CP1251", "UTF-8");
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string Cp1251File(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return ToCp1251(text);
}

bool Parse(const std::string& text, Printed& printed)
{
    static const std::regex form(R"(^(.+?):([0-9]+):(?:([0-9]+):)? (ошибка|предупреждение): (.+)$)");
    std::smatch match;
    if (!std::regex_match(text, match, form))
        return false;
    printed.file = match[1];
    printed.line = std::stoi(match[2]);
    printed.column = match[3].matched ? std::stoi(match[3]) : 0;
    printed.severity = match[4];
    printed.text = match[5];
    return true;
}

// The diagnostics of a run; every line but the last must be one, and the last must not.
std::vector<Printed> Diagnostics(const CheckerRun& run)
{
    std::vector<Printed> result;
    // EXPECT failures mark the test as failed but do not stop it; a line that does not parse is
    // still added as a default Printed.
    EXPECT_FALSE(run.outLines.empty()) << "no summary line";
    for (std::size_t i = 0; i + 1 < run.outLines.size(); ++i) {
        Printed printed;
        EXPECT_TRUE(Parse(run.outLines[i], printed)) << "not a diagnostic: " << run.outLines[i];
        result.push_back(printed);
    }
    if (!run.outLines.empty()) {
        Printed printed;
        EXPECT_FALSE(Parse(run.outLines.back(), printed)) << "no summary after the diagnostics";
    }
    return result;
}

}
