// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ToolMain.h"

#include "platform/Console.h"
#include "platform/Encoding.h"

#include <exception>
#include <new>

namespace platform {

void PrintLine(std::FILE* stream, const std::string& line)
{
    WriteText(stream, line + "\n");
}

int ToolFailure(const ToolIdentity& tool, const std::string& name, const std::string& reason)
{
    // Standard output is flushed first, so that what the tool printed before the failure comes out
    // ahead of it when both streams share a terminal.
    std::fflush(stdout);
    PrintLine(stderr, std::string(tool.program) + ": " + name + ": " + reason);
    return kToolFailed;
}

CommandLine::CommandLine(std::vector<std::string> arguments)
    : m_arguments(std::move(arguments))
{
    // An empty list gets an empty first argument, so that index 0 always exists and Argument() is
    // valid even before the first Next.
    if (m_arguments.empty())
        m_arguments.emplace_back();
}

bool CommandLine::Next()
{
    // m_at starts on the program's own name, so the first Next moves to the first real argument.
    if (m_at + 1 >= m_arguments.size())
        return false;
    ++m_at;
    // The "--" itself is taken here: every argument after it is an operand.
    if (!m_optionsEnded && Argument() == "--") {
        m_optionsEnded = true;
        // After "--" is taken, m_optionsEnded stays set, so a second "--" is an operand: on
        // {"prog", "--", "--"} this call lands on index 2 and returns true.
        return Next();
    }
    return true;
}

bool CommandLine::IsFlag(const std::string& name) const
{
    return !m_optionsEnded && Argument() == name;
}

bool CommandLine::IsOption(const std::string& name) const
{
    // With name "--csv", "--csv=a.csv" matches by its prefix "--csv=", while "--csvx" matches
    // neither test.
    return !m_optionsEnded && (Argument() == name || Argument().starts_with(name + "="));
}

bool CommandLine::IsOtherOption() const
{
    // A lone "-" has size 1, so it is an operand and not an option.
    return !m_optionsEnded && Argument().size() > 1 && Argument()[0] == '-';
}

std::string CommandLine::UnknownOption() const
{
    return "неизвестный параметр «" + Argument() + "»";
}

std::string CommandLine::TakeValue(const std::string& name, bool& given, std::string& value, const std::string& wanted)
{
    if (given)
        return "параметр " + name + " задан дважды";
    // given is set before the value is looked at, so a second appearance is reported as given
    // twice even when the first lacked its value.
    given = true;
    const std::string missing = "после " + name + " нужно указать " + wanted;
    if (Argument() == name) {
        if (!TakeFollowing(value))
            return missing;
    } else {
        // The value starts past the name and its "=": "--csv=" gives an empty value, which is
        // reported as missing.
        value = Argument().substr(name.size() + 1);
    }
    return value.empty() ? missing : std::string();
}

bool CommandLine::TakeFollowing(std::string& value)
{
    if (m_at + 1 >= m_arguments.size())
        return false;
    // The argument taken here is consumed, so Next will not see it again; an empty one is consumed
    // too, though false is returned.
    value = m_arguments[++m_at];
    return !value.empty();
}

std::string CommandLine::TakeOperand(bool& given, std::string& value, const std::string& tooMany, const std::string& empty)
{
    // value still holds the first operand, so the complaint names both.
    if (given)
        return tooMany + ", а указано несколько: «" + value + "», «" + Argument() + "»";
    if (Argument().empty())
        return empty;
    given = true;
    value = Argument();
    return {};
}

namespace {

// A failure's own words where they are text; the system's and the libraries' are not always.
std::string FailureText(const char* what)
{
    const std::string text = what != nullptr ? what : "";
    if (text.empty() || !IsValidUtf8(text))
        return "сбой без описания";
    return text;
}

int RunParts(const ToolIdentity& tool, std::vector<std::string> arguments, const ToolParts& parts)
{
    CommandLine line(arguments);
    bool help = false;
    bool version = false;
    std::string wrong;
    // Parsing stops at the first wrong argument; --help and --version are answered only after the
    // whole line has passed, so a wrong argument wins over them, and help wins over version.
    while (wrong.empty() && line.Next()) {
        if (line.IsFlag("--help") || line.IsFlag("-h"))
            help = true;
        else if (line.IsFlag("--version"))
            version = true;
        else
            wrong = parts.take(line);
    }
    if (wrong.empty() && parts.check)
        wrong = parts.check();
    if (!wrong.empty()) {
        PrintLine(stderr, std::string(tool.program) + ": " + wrong);
        PrintLine(stderr, std::string("Справка: ") + tool.program + " --help");
        return kToolFailed;
    }
    if (help) {
        WriteText(stdout, tool.help);
        return kToolSound;
    }
    if (version) {
        PrintLine(stdout, std::string(tool.program) + " " + tool.version);
        return kToolSound;
    }
    if (arguments.empty())
        arguments.emplace_back(tool.program);
    try {
        // The name points into arguments, which lives until RunParts returns, so it is valid for
        // the whole of run.
        return parts.run(arguments.front().data());
    } catch (const std::bad_alloc&) {
        return ToolFailure(tool, parts.subject(), "внутренняя ошибка: не хватает памяти");
    } catch (const std::exception& error) {
        return ToolFailure(tool, parts.subject(), "внутренняя ошибка: " + FailureText(error.what()));
    } catch (...) {
        return ToolFailure(tool, parts.subject(), "внутренняя ошибка: " + FailureText(nullptr));
    }
}

}

int RunTool(const ToolIdentity& tool, int argc, char** argv, const ToolParts& parts)
{
    return RunTool(tool, CommandLineArguments(argc, argv), parts);
}

int RunTool(const ToolIdentity& tool, std::vector<std::string> arguments, const ToolParts& parts)
{
    // Whether the console is the tool's own is told as it starts, before anyone else may join it.
    OwnsConsole();
    const int status = RunParts(tool, std::move(arguments), parts);
    // Both streams are flushed before the wait, so everything written is on screen while the
    // console waits for a key.
    std::fflush(stdout);
    std::fflush(stderr);
    WaitForKeyInOwnConsole();
    return status;
}

}
