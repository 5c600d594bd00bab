// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/CheckerSupport.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/QuestionFileFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace tests {

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}

// Runs the checker binary with the given arguments in folder, optionally as nobody, and splits its
// stdout into lines. status is copied only when RunProgram reaped the child before its deadline,
// so a killed or unstarted run keeps CheckerRun's own status value.
CheckerRun RunChecker(const std::vector<std::string>& arguments, const std::string& folder, bool asNobody)
{
    std::vector<std::string> argv = { CHECKER_PATH };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.folder = folder;
    options.asNobody = asNobody;
    // A plain terminal: no display, whatever platform the tests themselves use.
    options.unset = { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" };
    const ProgramRun program = RunProgram(argv, options);
    CheckerRun run;
    if (program.ran)
        run.status = program.status;
    run.out = program.out;
    run.err = program.err;
    // getline drops each '\n' but keeps any '\r', and a last line without a newline is still
    // collected.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        run.outLines.push_back(line);
    return run;
}

std::string SampleBytes()
{
    return ReadAll(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt");
}

// Converts the sample from CP1251 to UTF-8 and splits it on '\n', dropping every '\r', so CRLF and
// LF files give the same lines. A last line without a newline is kept; nothing is added after a
// final newline.
std::vector<std::string> SampleLines()
{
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

// Does the reverse of SampleLines: each line, the last included, ends in CRLF before the text is
// converted to CP1251.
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

// Every line but the last must parse as a diagnostic, and the last must not, because it is the
// summary. EXPECT lets the test go on, so a line that fails to parse still adds a default Printed.
std::vector<Printed> Diagnostics(const CheckerRun& run)
{
    std::vector<Printed> result;
    EXPECT_FALSE(run.outLines.empty()) << "no summary line";
    // Writing i + 1 < size avoids unsigned underflow when there are no lines.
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
