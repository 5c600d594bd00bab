// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The opening and the ending that the teacher's console tools share: the exit codes, the printing
// of a line and of a failure, the reading of the command line by the same rules, and a main that
// answers --help and --version, says what is wrong with a command line or what failed inside, and
// keeps a console window of the tool's own open until a key is pressed.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The exit codes of the tools: nothing found, something found (errors in a question file, remarks
// on the journal), and the work not done (a file not read or not written, a wrong command line,
// a failure inside).
enum ToolStatus : int {
    kToolSound = 0,
    kToolFound = 1,
    kToolFailed = 2,
};

// What a tool is called and what it says of itself.
struct ToolIdentity {
    const char* program; // the command's name, which begins each of its messages
    const char* version;
    const char* help; // the whole text of --help
};

// Prints a line of UTF-8 text, the newline added, as platform::WriteText writes it.
void PrintLine(std::FILE* stream, const std::string& line);

// Says on stderr «PROGRAM: NAME: REASON» and gives kToolFailed.
int ToolFailure(const ToolIdentity& tool, const std::string& name, const std::string& reason);

// The command line, read an argument at a time. The rules both tools keep: "--" ends the options;
// an option's value follows it as the next argument or after "="; an option given twice, a value
// missing and an unknown option are wrong; an operand may be given once.
class CommandLine {
public:
    // The arguments in UTF-8, the program's own name first.
    explicit CommandLine(std::vector<std::string> arguments);

    // Moves to the next argument; false after the last.
    bool Next();
    const std::string& Argument() const { return m_arguments[m_at]; }

    // Whether the argument is the option `name` itself ("--all"), before any "--".
    bool IsFlag(const std::string& name) const;
    // Whether it is the option `name` with a value, as "--csv FILE" or "--csv=FILE", before any "--".
    bool IsOption(const std::string& name) const;
    // Whether it reads as an option ("-x", "--name") that none of the above took.
    bool IsOtherOption() const;
    // The complaint about an option that IsOtherOption found.
    std::string UnknownOption() const;

    // Takes the value of the option `name`, which may be given once; the value is the rest of the
    // argument after "=" or the next argument. Returns what is wrong («после NAME нужно указать
    // WANTED»), or an empty text.
    std::string TakeValue(const std::string& name, bool& given, std::string& value, const std::string& wanted);
    // Takes the next argument whole as a value; false when none is left or it is empty.
    bool TakeFollowing(std::string& value);
    // Takes the argument as the one operand; `tooMany` begins the complaint about a second one
    // («можно проверить только один файл за раз»), `empty` is the complaint about an empty one.
    std::string TakeOperand(bool& given, std::string& value, const std::string& tooMany, const std::string& empty);

private:
    std::vector<std::string> m_arguments;
    std::size_t m_at = 0;
    bool m_optionsEnded = false;
    bool m_endSeen = false;
};

// What a tool does, handed to RunTool.
struct ToolParts {
    // Takes one argument of the command line that is none of "--", "--help", "-h", "--version";
    // returns what is wrong with it, or an empty text.
    std::function<std::string(CommandLine&)> take;
    // After the last argument: what is wrong with the options together, or an empty text; may be
    // left empty.
    std::function<std::string()> check;
    // Does the tool's work and gives its exit code; `program` is the program's own name, in UTF-8.
    std::function<int(char* program)> run;
    // The file or folder that a failure inside is said of.
    std::function<std::string()> subject;
};

// A tool's whole main: the command line read in UTF-8 whatever form the system hands it over in,
// --help and --version answered, a wrong command line said with the way to the help, the work
// run and a failure inside said as «внутренняя ошибка: …» in valid text; at the end, in a
// console window of the tool's own, a key waited for.
int RunTool(const ToolIdentity& tool, int argc, char** argv, const ToolParts& parts);
// The same on arguments already in UTF-8, the program's own name first.
int RunTool(const ToolIdentity& tool, std::vector<std::string> arguments, const ToolParts& parts);

}
