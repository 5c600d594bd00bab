// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the benchmark programs: order statistics and the rows of the final table.
//
// Every program prints its rows to standard output as lines of the form
//   ROW <tab> benchmark <tab> ours <tab> floor <tab> ratio <tab> target <tab> verdict
// and run-benchmarks.sh gathers them into one table. The verdict compares the ratio of the
// medians with the target; it is never drawn from an absolute time.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The q-quantile (0 <= q <= 1) of the samples, interpolated between the two nearest ranks.
inline double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return std::nan("");
    std::sort(samples.begin(), samples.end());
    const double position = q * static_cast<double>(samples.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const auto above = std::min(below + 1, samples.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return samples[below] + (samples[above] - samples[below]) * fraction;
}

inline double Median(const std::vector<double>& samples) { return Quantile(samples, 0.5); }

inline std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A duration in seconds, written with a unit that keeps three or four significant digits.
inline std::string Duration(double seconds)
{
    if (seconds < 1e-6)
        return Format("%.1f ns", seconds * 1e9);
    if (seconds < 1e-3)
        return Format("%.2f us", seconds * 1e6);
    if (seconds < 1.0)
        return Format("%.2f ms", seconds * 1e3);
    return Format("%.3f s", seconds);
}

inline std::string Kibibytes(double kib)
{
    return Format("%.1f MiB", kib / 1024.0);
}

// How a ratio is held against its target.
enum class Goal {
    AtMost, // the ratio must not exceed the target
    None,   // reported for information only
};

inline void PrintRow(const std::string& name, const std::string& ours, const std::string& floor, double ratio,
    Goal goal, double target)
{
    std::string targetText = "-";
    std::string verdict = "info";
    if (goal != Goal::None) {
        targetText = "<= " + Format("%.2f", target);
        const bool met = ratio <= target;
        verdict = std::isnan(ratio) ? "FAILED" : met ? "met" : "MISSED";
    }
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), ours.c_str(), floor.c_str(),
        Format("%.3f", ratio).c_str(), targetText.c_str(), verdict.c_str());
    std::fflush(stdout);
}

}
