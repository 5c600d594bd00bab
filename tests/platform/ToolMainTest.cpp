// SPDX-License-Identifier: GPL-3.0-or-later
// The opening and ending that the teacher's tools share (platform/ToolMain.h), run as their main
// runs it: every kind of failure inside made to happen once and its words read back as the
// tool prints them, and the rules of the command line.

#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/ToolMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::CommandLine;
using platform::ToolParts;

const platform::ToolIdentity kTool { "tool-under-test", "7.1", "Использование: tool-under-test [ФАЙЛ]\n" };

struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
    bool ran = false;
    std::string operand;
};

// Runs the shared main on the arguments with a tool that takes --flag, --value V and one file,
// and whose work is `work`.
ToolRun RunWith(std::vector<std::string> arguments, const std::function<int()>& work = [] { return 0; })
{
    arguments.insert(arguments.begin(), "tool-under-test");
    ToolRun run;
    bool flag = false;
    bool valueGiven = false;
    std::string value;
    bool haveFile = false;
    ToolParts parts {
        [&](CommandLine& line) -> std::string {
            if (line.IsFlag("--flag")) {
                flag = true;
                return {};
            }
            if (line.IsOption("--value"))
                return line.TakeValue("--value", valueGiven, value, "число");
            if (line.IsOtherOption())
                return line.UnknownOption();
            return line.TakeOperand(haveFile, run.operand, "можно взять только один файл за раз", "имя файла пустое");
        },
        [&]() -> std::string { return flag && valueGiven ? "--flag и --value нельзя задать вместе" : ""; },
        [&](char*) {
            run.ran = true;
            return work();
        },
        [&] { return haveFile ? run.operand : std::string("Файл.txt"); },
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The arguments in UTF-8, as the tool's main has them from the system.
    run.status = platform::RunTool(kTool, arguments, parts);
    run.err = testing::internal::GetCapturedStderr();
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

// An exception whose words are no text, as a library or a broken object may throw.
class GarbledFailure : public std::exception {
public:
    const char* what() const noexcept override { return "\x18\x02\xC8"; }
};

}

TEST(ToolMain, EveryKindOfFailureInsideIsSaidInWordsAndEndsWithStatusTwo)
{
    struct Case {
        const char* what;
        std::function<int()> work;
        const char* words;
    };
    const Case cases[] = {
        { "the platform's own failure, in Russian",
            []() -> int { throw platform::Exception("не удалось создать окно «PascalLoops.Form»"); },
            "не удалось создать окно «PascalLoops.Form»" },
        { "a library's failure", []() -> int { throw std::runtime_error("vector::reserve"); }, "vector::reserve" },
        { "memory used up", []() -> int { throw std::bad_alloc(); }, "не хватает памяти" },
        { "a failure whose words are no text", []() -> int { throw GarbledFailure(); }, "сбой без описания" },
        { "a failure without words", []() -> int { throw std::runtime_error(""); }, "сбой без описания" },
        { "something that is no exception", []() -> int { throw 42; }, "сбой без описания" },
    };
    for (const Case& c : cases) {
        const ToolRun run = RunWith({}, c.work);
        EXPECT_EQ(run.status, platform::kToolFailed) << c.what;
        EXPECT_EQ(run.err, std::string("tool-under-test: Файл.txt: внутренняя ошибка: ") + c.words + "\n") << c.what;
        EXPECT_TRUE(platform::IsValidUtf8(run.err)) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

TEST(ToolMain, TheWorksStatusIsTheToolsAndTheSubjectIsTheOperand)
{
    for (const int status : { platform::kToolSound, platform::kToolFound, platform::kToolFailed }) {
        const ToolRun run = RunWith({ "Вопросы.txt" }, [status] { return status; });
        EXPECT_TRUE(run.ran);
        EXPECT_EQ(run.status, status);
        EXPECT_EQ(run.operand, "Вопросы.txt");
    }
    const ToolRun failed = RunWith({ "Вопросы.txt" }, []() -> int { throw std::runtime_error("сбой"); });
    EXPECT_EQ(failed.err, "tool-under-test: Вопросы.txt: внутренняя ошибка: сбой\n");
}

TEST(ToolMain, AWrongCommandLineIsSaidWithTheWayToTheHelpAndNothingRuns)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* complaint;
    };
    const Case cases[] = {
        { { "--bogus" }, "неизвестный параметр «--bogus»" },
        { { "-x" }, "неизвестный параметр «-x»" },
        { { "--value" }, "после --value нужно указать число" },
        { { "--value=" }, "после --value нужно указать число" },
        { { "--value", "" }, "после --value нужно указать число" },
        { { "--value=1", "--value", "2" }, "параметр --value задан дважды" },
        { { "a", "b" }, "можно взять только один файл за раз, а указано несколько: «a», «b»" },
        { { "" }, "имя файла пустое" },
        { { "--flag", "--value=3" }, "--flag и --value нельзя задать вместе" },
        { { "--bogus", "--help" }, "неизвестный параметр «--bogus»" },
    };
    for (const Case& c : cases) {
        const ToolRun run = RunWith(c.arguments);
        EXPECT_FALSE(run.ran) << c.complaint;
        EXPECT_EQ(run.status, platform::kToolFailed) << c.complaint;
        EXPECT_EQ(run.err, std::string("tool-under-test: ") + c.complaint + "\nСправка: tool-under-test --help\n");
    }
}

TEST(ToolMain, HelpVersionAndTheEndOfOptions)
{
    for (const char* help : { "--help", "-h" }) {
        const ToolRun run = RunWith({ help });
        EXPECT_FALSE(run.ran);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kTool.help);
    }
    const ToolRun version = RunWith({ "--version" });
    EXPECT_EQ(version.out, "tool-under-test 7.1\n");
    EXPECT_FALSE(version.ran);

    // After "--" every argument is an operand, even one that reads as an option.
    const ToolRun dashed = RunWith({ "--", "--help" });
    EXPECT_TRUE(dashed.ran);
    EXPECT_EQ(dashed.operand, "--help");
    // A value that reads as an option is the option's value.
    const ToolRun value = RunWith({ "--value", "--", "файл" });
    EXPECT_TRUE(value.ran) << value.err;
    EXPECT_EQ(value.operand, "файл");
}
