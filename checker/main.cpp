// SPDX-License-Identifier: GPL-3.0-or-later
// pascal-loops-check: checks a question file before a test and, if asked, draws the test's
// questions as a student will see them.

#include "checker/Aiken.h"
#include "checker/Convert.h"
#include "checker/EncodingDetection.h"
#include "checker/Gift.h"
#include "checker/Measure.h"
#include "checker/Preview.h"
#include "checker/Report.h"
#include "checker/Rules.h"

#include "platform/Application.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/InOutError.h"
#include "src/Unit2.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <strings.h>

namespace {

constexpr const char* kProgram = "pascal-loops-check";

constexpr int kNoErrors = 0;
constexpr int kErrors = 1;
// The file could not be read, the command line is wrong, or something inside failed.
constexpr int kCannotCheck = 2;

const char* const kHelp =
    "Использование: pascal-loops-check [--all] [--preview ПАПКА] [ФАЙЛ]\n"
    "       pascal-loops-check --convert ВЫХОД [--encoding utf-8] [--force] [--from gift|aiken] [ФАЙЛ]\n"
    "       pascal-loops-check --export gift|aiken ВЫХОД [--force] [ФАЙЛ]\n"
    "\n"
    "Проверяет файл вопросов теста программы pascal-loops так, как его прочтёт программа, и\n"
    "сообщает, что в тесте пойдёт не так и что увидит ученик. Без ФАЙЛА проверяется\n"
    "Zyx_vopr.txt в текущей папке: тот файл, который программа прочтёт, если её запустить здесь.\n"
    "\n"
    "Каждое замечание выводится отдельной строкой в виде\n"
    "  ФАЙЛ:СТРОКА: ошибка: текст\n"
    "  ФАЙЛ:СТРОКА: предупреждение: текст\n"
    "(иногда со столбцом: ФАЙЛ:СТРОКА:СТОЛБЕЦ:), по порядку строк; последняя строка - итог.\n"
    "Ошибка значит, что тест пройдёт неправильно; предупреждение - что тест пройдёт, но,\n"
    "вероятно, не так, как задумано.\n"
    "\n"
    "Программа читает каждую строку файла как UTF-8 или, если это не UTF-8, как Windows-1251,\n"
    "а файл с меткой порядка байтов UTF-16 - как UTF-16. Проверка узнаёт и русский текст в\n"
    "кодировках KOI8-R, CP866, ISO 8859-5 и Mac Cyrillic, который программа покажет чужими\n"
    "буквами, файл UTF-16 без метки и строки, которые кончаются одним символом CR: это ошибки.\n"
    "\n"
    "Параметры:\n"
    "  --all            показать все замечания; без него у лишней пустой строки, сдвигающей\n"
    "                   вопросы, выводится одна строка о сдвиге вместо всех замечаний, которые\n"
    "                   следуют только из него\n"
    "  --preview ПАПКА  записать в ПАПКУ (создаётся, если её нет) картинки question-01.png ...\n"
    "                   question-15.png: страницу теста с каждым вопросом так, как её увидит\n"
    "                   ученик, с выбранным верным ответом\n"
    "  --convert ВЫХОД  записать в файл ВЫХОД чистую копию ФАЙЛА: те же вопросы в той кодировке,\n"
    "                   в какой они написаны, записанные в Windows-1251 с концами строк CR LF;\n"
    "                   потом проверить ВЫХОД. ФАЙЛ никогда не перезаписывается\n"
    "  --encoding utf-8 записать копию в UTF-8 (без метки), а не в Windows-1251\n"
    "  --force          заменить уже существующий ВЫХОД (без этого параметра он не трогается)\n"
    "  --from gift|aiken  ФАЙЛ для --convert - вопросы Moodle в формате GIFT или Aiken\n"
    "                   (UTF-8): берутся первые 15 вопросов с одним верным из трёх вариантов\n"
    "  --export gift|aiken ВЫХОД  записать 15 вопросов теста из ФАЙЛА в файл ВЫХОД в формате\n"
    "                   GIFT или Aiken (UTF-8) для импорта в Moodle\n"
    "  --help           показать эту справку и выйти\n"
    "  --version        показать версию и выйти\n"
    "\n"
    "Код завершения: 0 - ошибок нет (предупреждения возможны), 1 - есть ошибки (с --convert и\n"
    "--export - в записанном файле, или файл не записан из-за ошибок), 2 - файл не удалось\n"
    "прочитать или записать, или параметры заданы неверно.\n"
    "\n"
    "Подробнее: man pascal-loops-check\n";

void Print(std::FILE* stream, const std::string& line)
{
    platform::WriteText(stream, line + "\n");
}

int CommandLineError(const std::string& reason)
{
    Print(stderr, std::string(kProgram) + ": " + reason);
    Print(stderr, std::string("Справка: ") + kProgram + " --help");
    return kCannotCheck;
}

// Says why the check of `name` (the file, or the folder for the pictures) stopped.
int Failure(const std::string& name, const std::string& reason)
{
    Print(stderr, std::string(kProgram) + ": " + name + ": " + reason);
    return kCannotCheck;
}

enum class Format { None, Gift, Aiken };

struct Options {
    bool help = false;
    bool version = false;
    bool all = false;
    bool preview = false;
    std::string previewFolder;
    bool convert = false;
    std::string convertOutput;
    bool utf8Output = false;
    bool haveEncoding = false;
    bool force = false;
    Format from = Format::None;
    Format exportFormat = Format::None;
    std::string exportOutput;
    bool haveFile = false;
    std::string file;
};

// The format named on the command line, or None for a name that is none.
Format FormatNamed(const std::string& name)
{
    return ::strcasecmp(name.c_str(), "gift") == 0 ? Format::Gift
        : ::strcasecmp(name.c_str(), "aiken") == 0 ? Format::Aiken
                                                    : Format::None;
}

const char* FormatName(Format format)
{
    return format == Format::Gift ? "GIFT" : "Aiken";
}

// Reads the value of an option given as "--name VALUE" or "--name=VALUE"; returns false when
// there is none.
bool OptionValue(int argc, char** argv, int& i, const std::string& name, std::string& value)
{
    const std::string argument = argv[i];
    if (argument == name) {
        if (i + 1 >= argc)
            return false;
        value = argv[++i];
    } else {
        value = argument.substr(name.size() + 1);
    }
    return !value.empty();
}

bool IsOption(const std::string& argument, const std::string& name)
{
    return argument == name || argument.starts_with(name + "=");
}

// Reads the value of an option that may be given once; returns what is wrong, or an empty text.
std::string TakeValue(int argc, char** argv, int& i, const std::string& name, bool& given, std::string& value,
    const std::string& wanted)
{
    if (given)
        return "параметр " + name + " задан дважды";
    given = true;
    if (!OptionValue(argc, argv, i, name, value))
        return "после " + name + " нужно указать " + wanted;
    return {};
}

// Reads the command line; returns an empty text or what is wrong with it.
std::string ParseOptions(int argc, char** argv, Options& options)
{
    bool optionsEnd = false;
    bool fromGiven = false;
    bool exportGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string value;
        std::string wrong;
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == "--help" || argument == "-h")) {
            options.help = true;
        } else if (!optionsEnd && argument == "--version") {
            options.version = true;
        } else if (!optionsEnd && argument == "--all") {
            options.all = true;
        } else if (!optionsEnd && argument == "--force") {
            options.force = true;
        } else if (!optionsEnd && IsOption(argument, "--preview")) {
            wrong = TakeValue(argc, argv, i, "--preview", options.preview, options.previewFolder, "папку для картинок");
        } else if (!optionsEnd && IsOption(argument, "--convert")) {
            wrong = TakeValue(argc, argv, i, "--convert", options.convert, options.convertOutput, "файл для чистой копии");
        } else if (!optionsEnd && IsOption(argument, "--encoding")) {
            wrong = TakeValue(argc, argv, i, "--encoding", options.haveEncoding, value,
                "кодировку: utf-8 или windows-1251");
            options.utf8Output = ::strcasecmp(value.c_str(), "utf-8") == 0;
            if (wrong.empty() && !options.utf8Output && ::strcasecmp(value.c_str(), "windows-1251") != 0)
                wrong = "неизвестная кодировка «" + value + "»: копию можно записать в utf-8 или windows-1251";
        } else if (!optionsEnd && IsOption(argument, "--from")) {
            wrong = TakeValue(argc, argv, i, "--from", fromGiven, value, "формат: gift или aiken");
            options.from = FormatNamed(value);
            if (wrong.empty() && options.from == Format::None)
                wrong = "после --from нужно указать формат: gift или aiken";
        } else if (!optionsEnd && IsOption(argument, "--export")) {
            wrong = TakeValue(argc, argv, i, "--export", exportGiven, value,
                "формат, gift или aiken, и файл: --export gift ВЫХОД");
            options.exportFormat = FormatNamed(value);
            if (wrong.empty() && options.exportFormat == Format::None)
                wrong = "после --export нужно указать формат, gift или aiken, и файл: --export gift ВЫХОД";
            else if (wrong.empty() && (i + 1 >= argc || std::string(argv[i + 1]).empty()))
                wrong = "после --export " + value + " нужно указать файл, в который записать вопросы";
            else if (wrong.empty())
                options.exportOutput = argv[++i];
        } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
            return "неизвестный параметр «" + argument + "»";
        } else {
            if (options.haveFile)
                return "можно проверить только один файл за раз, а указано несколько: «" + options.file + "», «"
                    + argument + "»";
            if (argument.empty())
                return "имя файла пустое";
            options.haveFile = true;
            options.file = argument;
        }
        if (!wrong.empty())
            return wrong;
    }
    // Options that belong to one task only.
    if (options.convert && options.exportFormat != Format::None)
        return "--convert и --export нельзя задать вместе: сначала сделайте чистую копию, потом выгрузите её";
    if (options.exportFormat != Format::None && (options.preview || options.all))
        return std::string(options.preview ? "--preview" : "--all") + " нельзя задать вместе с --export";
    if (!options.convert && options.haveEncoding)
        return "--encoding задаёт кодировку копии и нужен вместе с --convert";
    if (!options.convert && options.from != Format::None)
        return "--from задаёт формат файла для --convert и нужен вместе с --convert";
    if (!options.convert && options.exportFormat == Format::None && options.force)
        return "--force разрешает заменить файл, который пишут --convert или --export, и нужен вместе с одним из них";
    if (options.from != Format::None && !options.haveFile)
        return "для --from укажите файл GIFT или Aiken, из которого взять вопросы";
    return {};
}

// The file's bytes; false when it could not be read after the program's reader had opened it.
bool ReadBytes(const std::string& path, std::string& bytes)
{
    return platform::ReadWholeFile(path, bytes);
}

// Why a file could not be read; for the question file missing, a file beside it named nearly
// so is named.
std::string ReadFailure(const std::string& file, int code)
{
    std::string reason = checker::ReadFailureReason(file, code);
    if (code == platform::kFileNotFound) {
        if (const std::string near = checker::NearQuestionFileFor(file); !near.empty())
            reason += "; в папке есть файл «" + near + "»: если это он, переименуйте его в «"
                + checker::kQuestionFileName + "» (программа читает имя в точности так)";
    }
    return reason;
}

// Reads the file's lines as the program reads them and its bytes; gives 0 or the status for a
// file that cannot be read, which it reports.
int ReadInput(const std::string& file, checker::FileLines& lines, std::string& bytes)
{
    if (const int code = checker::ReadFileLines(file, lines))
        return Failure(file, ReadFailure(file, code));
    if (!ReadBytes(file, bytes))
        return Failure(file, "не удалось прочитать файл");
    return 0;
}

// Counts and prints the diagnostics of `file`.
void PrintDiagnostics(const std::string& file, const std::vector<checker::Diagnostic>& diagnostics, int& errors, int& warnings)
{
    for (const checker::Diagnostic& diagnostic : diagnostics) {
        Print(stdout, checker::FormatDiagnostic(file, diagnostic));
        (diagnostic.severity == checker::Severity::Error ? errors : warnings) += 1;
    }
}

int Check(char* program, const std::string& file, const Options& options)
{
    // A folder for the pictures that is something else already is refused before anything is read.
    if (options.preview) {
        const platform::NameKind kind = platform::KindOf(options.previewFolder);
        if (kind != platform::NameKind::Missing && kind != platform::NameKind::Folder)
            return Failure(options.previewFolder, "это не папка; укажите для картинок папку");
    }

    checker::FileLines lines;
    std::string bytes;
    if (const int status = ReadInput(file, lines, bytes))
        return status;
    const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
    checker::MarkMisreadLines(lines, found);

    // The course window is built, measured and drawn off the screen: no display is needed.
    platform::TApplication::UseOffscreenPlatform();
    int qtArgc = 1;
    char* qtArgv[] = { program, nullptr };
    platform::TApplication application(qtArgc, qtArgv);
    platform::Application->Initialize();
    std::string failure;
    platform::Application->OnException = [&failure](const std::string& text) { failure = text; };
    platform::Application->CreateForm(Form2);

    std::vector<quiz::Question> questions;
    if (const int code = checker::ReadShownQuestions(file, questions))
        return Failure(file, ReadFailure(file, code));

    std::vector<checker::Diagnostic> diagnostics = checker::CheckFileName(file);
    for (checker::Diagnostic& diagnostic : checker::CheckEncoding(found))
        diagnostics.push_back(std::move(diagnostic));
    for (checker::Diagnostic& diagnostic : checker::CheckFile(*Form2, lines, questions, options.all))
        diagnostics.push_back(std::move(diagnostic));
    diagnostics = checker::Sorted(std::move(diagnostics));

    int errors = 0;
    int warnings = 0;
    PrintDiagnostics(file, diagnostics, errors, warnings);

    if (options.preview) {
        const std::string reason = checker::WritePreview(*Form2, questions, options.previewFolder);
        if (!reason.empty()) {
            std::fflush(stdout);
            return Failure(options.previewFolder, reason);
        }
        Print(stdout, "Вид теста для ученика: " + options.previewFolder + "/" + checker::PreviewName(1) + " … "
                + checker::PreviewName(quiz::QuestionsPerTest) + ".");
    }
    if (!failure.empty())
        return Failure(file, "внутренняя ошибка: " + failure);

    Print(stdout, checker::SummaryLine(file, errors, warnings));
    return errors > 0 ? kErrors : kNoErrors;
}

// The line after the diagnostics of a file that was not written because of its errors.
int NotWritten(const std::string& output, int errors, int warnings)
{
    Print(stdout, checker::NotWrittenLine(output, errors, warnings));
    return kErrors;
}

// Writes the bytes to the output; gives 0 or the status for a refusal, which it reports.
int Write(const std::string& output, const std::string& bytes, const std::string& input, bool force)
{
    const checker::WriteOutcome outcome = checker::WriteFileSafely(output, bytes, input, force);
    if (outcome.status == checker::WriteStatus::Written)
        return 0;
    std::fflush(stdout);
    Print(stderr, std::string(kProgram) + ": " + outcome.Reason(output));
    return kCannotCheck;
}

// The clean copy of a question file, or the question file of a GIFT or Aiken file, written and
// then checked.
int Convert(char* program, const std::string& file, const Options& options)
{
    checker::FileLines lines;
    std::string bytes;
    if (const int status = ReadInput(file, lines, bytes))
        return status;
    const checker::OutputEncoding encoding
        = options.utf8Output ? checker::OutputEncoding::Utf8 : checker::OutputEncoding::Windows1251;

    int errors = 0;
    int warnings = 0;
    checker::CleanCopy copy;
    if (options.from != Format::None) {
        const checker::ImportResult imported
            = options.from == Format::Gift ? checker::ReadGift(bytes) : checker::ReadAiken(bytes);
        for (const checker::ImportNote& note : imported.notes) {
            const bool error = note.kind == checker::ImportNote::Kind::Error;
            PrintDiagnostics(file,
                { checker::DiagnosticAt(note.line, error ? checker::Severity::Error : checker::Severity::Warning, note.text) },
                errors, warnings);
        }
        if (!imported.Complete())
            return NotWritten(options.convertOutput, std::max(errors, 1), warnings);
        copy = checker::QuestionFileOf(imported.blocks, encoding);
    } else {
        copy = checker::MakeCleanCopy(bytes, checker::RecogniseEncoding(bytes), encoding);
    }
    for (const checker::ConvertProblem& problem : copy.problems)
        PrintDiagnostics(file, { checker::DiagnosticAt(problem.line, checker::Severity::Error, problem.text, problem.column) },
            errors, warnings);
    if (!copy.Usable())
        return NotWritten(options.convertOutput, errors, warnings);
    if (const int status = Write(options.convertOutput, copy.bytes, file, options.force))
        return status;
    Print(stdout, "Записан файл " + options.convertOutput + " ("
            + (options.utf8Output ? "UTF-8" : "Windows-1251") + ", концы строк CR LF)"
            + (options.from != Format::None ? std::string(" из вопросов ") + FormatName(options.from) : std::string())
            + "; его проверка:");
    return Check(program, options.convertOutput, options);
}

// The fifteen questions of a question file written as GIFT or Aiken.
int Export(const std::string& file, const Options& options)
{
    checker::FileLines lines;
    if (const int code = checker::ReadFileLines(file, lines))
        return Failure(file, ReadFailure(file, code));
    std::vector<std::string> texts;
    for (const checker::FileLine& line : lines.lines)
        texts.push_back(line.text);
    const std::vector<checker::QuestionBlock> blocks = checker::BlocksOfTest(texts);
    const checker::ExportResult exported
        = options.exportFormat == Format::Gift ? checker::WriteGift(blocks) : checker::WriteAiken(blocks);
    int errors = 0;
    int warnings = 0;
    for (const checker::ExportProblem& problem : exported.problems) {
        const int line = (problem.question - 1) * checker::kLinesPerBlock + 1 + problem.option;
        const std::string where = problem.option == 0
            ? "вопрос " + std::to_string(problem.question)
            : "вариант " + std::to_string(problem.option) + " вопроса " + std::to_string(problem.question);
        PrintDiagnostics(file,
            { checker::DiagnosticAt(line, problem.error ? checker::Severity::Error : checker::Severity::Warning,
                where + ": " + problem.text) },
            errors, warnings);
    }
    if (!exported.Usable())
        return NotWritten(options.exportOutput, errors, warnings);
    if (const int status = Write(options.exportOutput, exported.text, file, options.force))
        return status;
    Print(stdout, "Записан файл " + options.exportOutput + ": " + checker::CountOf(static_cast<long long>(blocks.size()), "вопрос", "вопроса", "вопросов")
            + " в формате " + FormatName(options.exportFormat) + " (UTF-8) для импорта в Moodle"
            + (warnings > 0 ? "; " + checker::CountOf(warnings, "предупреждение", "предупреждения", "предупреждений") : std::string())
            + ".");
    return kNoErrors;
}

}

int main(int systemArgc, char** systemArgv)
{
    // The arguments in UTF-8 whatever form the system hands them over in, parsed as argv.
    std::vector<std::string> arguments = platform::CommandLineArguments(systemArgc, systemArgv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());
    char** argv = pointers.data();
    Options options;
    if (const std::string wrong = ParseOptions(argc, argv, options); !wrong.empty())
        return CommandLineError(wrong);
    if (options.help) {
        platform::WriteText(stdout, kHelp);
        return 0;
    }
    if (options.version) {
        Print(stdout, std::string(kProgram) + " " + PASCAL_LOOPS_VERSION);
        return 0;
    }
    const std::string file = options.haveFile ? options.file : checker::kQuestionFileName;
    try {
        if (options.convert)
            return Convert(argv[0], file, options);
        if (options.exportFormat != Format::None)
            return Export(file, options);
        return Check(argv[0], file, options);
    } catch (const std::exception& error) {
        return Failure(file, std::string("внутренняя ошибка: ") + error.what());
    }
}
