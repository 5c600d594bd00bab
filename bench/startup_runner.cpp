// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program and the minimal floor program in turn (A B A B ..., or A B C A B C ... with
// a third, informative program) and measures, for each process, the time from just before it is
// started to its first finished paint (reported by the process through a pipe), its processor
// time (user and system, from wait4) and its peak resident memory (ru_maxrss from wait4). It
// prints the medians side by side as rows of the benchmark table.
//
//   startup_runner --label NAME --ours PROGRAM --floor PROGRAM [--also PROGRAM] [--runs N]
//                  [--samples FILE]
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
    double cpu = 0;       // processor seconds of the whole process, user and system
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
    sample.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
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

void WriteSamples(const std::string& path, const std::vector<std::pair<std::string, std::vector<Sample>>>& all)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return;
    std::fprintf(out, "run\tprogram\tto_paint_s\tto_exit_s\tcpu_s\tmax_rss_kib\n");
    for (const auto& [name, samples] : all) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            std::fprintf(out, "%zu\t%s\t%.6f\t%.6f\t%.6f\t%.0f\n", i, name.c_str(), samples[i].toPaint,
                samples[i].toExit, samples[i].cpu, samples[i].maxRssKib);
    }
    std::fclose(out);
}

}

int main(int argc, char** argv)
{
    std::string label;
    std::string ours;
    std::string floor;
    std::string also;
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
        else if (option == "--also")
            also = argv[i + 1];
        else if (option == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (option == "--samples")
            samplesFile = argv[i + 1];
        else
            Fail("unknown option " + option);
    }
    if (label.empty() || ours.empty() || floor.empty() || runs < 1)
        Fail("usage: startup_runner --label NAME --ours PROGRAM --floor PROGRAM [--also PROGRAM] [--runs N] "
             "[--samples FILE]");

    // One start of each, not counted, fills the page cache and the font cache.
    RunOnce(ours);
    RunOnce(floor);
    if (!also.empty())
        RunOnce(also);

    std::vector<Sample> oursSamples;
    std::vector<Sample> floorSamples;
    std::vector<Sample> alsoSamples;
    for (int i = 0; i < runs; ++i) {
        oursSamples.push_back(RunOnce(ours));
        floorSamples.push_back(RunOnce(floor));
        if (!also.empty())
            alsoSamples.push_back(RunOnce(also));
    }
    if (!samplesFile.empty())
        WriteSamples(samplesFile, { { "ours", oursSamples }, { "floor", floorSamples }, { "also", alsoSamples } });

    using bench::Goal;
    auto median = [](const std::vector<Sample>& samples, double Sample::*field) {
        return bench::Median(Field(samples, field));
    };
    const std::string runsText = " (" + std::to_string(runs) + " runs each)";
    {
        const double a = median(oursSamples, &Sample::toPaint);
        const double b = median(floorSamples, &Sample::toPaint);
        bench::PrintRow("1. start-up to first paint, " + label + runsText, bench::Duration(a), bench::Duration(b),
            a / b, Goal::AtMost, 1.3);
        if (!also.empty()) {
            const double c = median(alsoSamples, &Sample::toPaint);
            bench::PrintRow("1. same, floor = main window in plain Qt, " + label, bench::Duration(a),
                bench::Duration(c), a / c, Goal::AtMost, 1.1);
        }
    }
    {
        const double a = median(oursSamples, &Sample::cpu);
        const double b = median(floorSamples, &Sample::cpu);
        bench::PrintRow("1. processor time of the whole run, " + label, bench::Duration(a), bench::Duration(b), a / b,
            Goal::None, 0);
    }
    {
        const double a = median(oursSamples, &Sample::maxRssKib);
        const double b = median(floorSamples, &Sample::maxRssKib);
        bench::PrintRow("1. peak resident memory, " + label, bench::Kibibytes(a), bench::Kibibytes(b), a / b,
            Goal::AtMost, 1.2);
        if (!also.empty()) {
            const double c = median(alsoSamples, &Sample::maxRssKib);
            bench::PrintRow("1. same, floor = main window in plain Qt, " + label, bench::Kibibytes(a),
                bench::Kibibytes(c), a / c, Goal::AtMost, 1.1);
        }
    }
    return 0;
}
