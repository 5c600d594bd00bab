// Starts the program and the minimal floor program in turn (A B A B ...) and measures, for each
// process, the time from just before it is started to its first finished paint (reported by the
// process through a pipe) and to its exit, and its peak resident memory (ru_maxrss from wait4).
// It prints the medians side by side as rows of the benchmark table.
//
//   startup_runner --label NAME --ours PROGRAM --floor PROGRAM [--runs N] [--samples FILE]
//
// The platform is whatever QT_QPA_PLATFORM (and DISPLAY) in the environment say.

#include "bench/Table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kPaintFd = 3;
constexpr int kTimeoutMs = 60000;

struct Sample {
    double toPaint = 0;   // seconds from the start to the first paint
    double toExit = 0;    // seconds from the start to the end of the process
    double maxRssKib = 0; // peak resident memory
};

long long MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "startup_runner: %s\n", message.c_str());
    std::exit(2);
}

// Runs one program to its end and measures it.
Sample RunOnce(const std::string& program)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        Fail(std::string("pipe2: ") + std::strerror(errno));

    // The child gets the write end as descriptor 3 (dup2 clears close-on-exec on the copy),
    // and its standard output goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kPaintFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "BENCH_PAINT_FD=", 15) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("BENCH_PAINT_FD=" + std::to_string(kPaintFd));
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string argument0 = program;
    char* argv[] = { argument0.data(), nullptr };

    pid_t pid = 0;
    const long long start = MonotonicNs();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0)
        Fail("cannot start " + program + ": " + std::strerror(spawned));

    // The paint time arrives as one line; the pipe reaches its end when the child closes it or exits.
    std::string text;
    pollfd watch { pipeFds[0], POLLIN, 0 };
    for (;;) {
        const int ready = ::poll(&watch, 1, kTimeoutMs);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            Fail(std::string("poll: ") + std::strerror(errno));
        }
        char buffer[64];
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(pipeFds[0]);

    int status = 0;
    rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            Fail(std::string("wait4: ") + std::strerror(errno));
    }
    const long long end = MonotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program + " did not exit cleanly (status " + std::to_string(status) + ")");
    if (text.empty())
        Fail(program + " exited without reporting a first paint");

    Sample sample;
    sample.toPaint = static_cast<double>(std::atoll(text.c_str()) - start) * 1e-9;
    sample.toExit = static_cast<double>(end - start) * 1e-9;
    sample.maxRssKib = static_cast<double>(usage.ru_maxrss);
    return sample;
}

std::vector<double> Field(const std::vector<Sample>& samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample& sample : samples)
        values.push_back(sample.*field);
    return values;
}

}

int main(int argc, char** argv)
{
    std::string label;
    std::string ours;
    std::string floor;
    std::string samplesFile;
    int runs = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--label")
            label = argv[i + 1];
        else if (option == "--ours")
            ours = argv[i + 1];
        else if (option == "--floor")
            floor = argv[i + 1];
        else if (option == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (option == "--samples")
            samplesFile = argv[i + 1];
        else
            Fail("unknown option " + option);
    }
    if (label.empty() || ours.empty() || floor.empty() || runs < 1)
        Fail("usage: startup_runner --label NAME --ours PROGRAM --floor PROGRAM [--runs N] [--samples FILE]");

    // One start of each, not counted, fills the page cache and the font cache.
    RunOnce(ours);
    RunOnce(floor);

    std::vector<Sample> oursSamples;
    std::vector<Sample> floorSamples;
    for (int i = 0; i < runs; ++i) {
        oursSamples.push_back(RunOnce(ours));
        floorSamples.push_back(RunOnce(floor));
    }

    if (!samplesFile.empty()) {
        if (FILE* out = std::fopen(samplesFile.c_str(), "w")) {
            std::fprintf(out, "run\tprogram\tto_paint_s\tto_exit_s\tmax_rss_kib\n");
            for (int i = 0; i < runs; ++i) {
                std::fprintf(out, "%d\tours\t%.6f\t%.6f\t%.0f\n", i, oursSamples[i].toPaint, oursSamples[i].toExit,
                    oursSamples[i].maxRssKib);
                std::fprintf(out, "%d\tfloor\t%.6f\t%.6f\t%.0f\n", i, floorSamples[i].toPaint,
                    floorSamples[i].toExit, floorSamples[i].maxRssKib);
            }
            std::fclose(out);
        }
    }

    using bench::Goal;
    const std::string runsText = " (" + std::to_string(runs) + " runs each)";
    {
        const auto a = Field(oursSamples, &Sample::toPaint);
        const auto b = Field(floorSamples, &Sample::toPaint);
        bench::PrintRow("1. start-up to first paint, " + label + runsText, bench::Duration(bench::Median(a)),
            bench::Duration(bench::Median(b)), bench::Median(a) / bench::Median(b), Goal::AtMost, 1.3);
    }
    {
        const auto a = Field(oursSamples, &Sample::toExit);
        const auto b = Field(floorSamples, &Sample::toExit);
        bench::PrintRow("1. start-up to process exit, " + label, bench::Duration(bench::Median(a)),
            bench::Duration(bench::Median(b)), bench::Median(a) / bench::Median(b), Goal::None, 0);
    }
    {
        const auto a = Field(oursSamples, &Sample::maxRssKib);
        const auto b = Field(floorSamples, &Sample::maxRssKib);
        bench::PrintRow("1. peak resident memory, " + label, bench::Kibibytes(bench::Median(a)),
            bench::Kibibytes(bench::Median(b)), bench::Median(a) / bench::Median(b), Goal::AtMost, 1.2);
    }
    return 0;
}
