// SPDX-License-Identifier: GPL-3.0-or-later
// pascal-loops-check: checks a question file before a test and, if asked, draws the test's
// questions as a student will see them.

#include "checker/Measure.h"
#include "checker/Preview.h"
#include "checker/Report.h"
#include "checker/Rules.h"

#include "platform/Application.h"
#include "src/Unit2.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr const char* kProgram = "pascal-loops-check";
constexpr const char* kDefaultFile = "Zyx_vopr.txt";

constexpr int kNoErrors = 0;
constexpr int kErrors = 1;
// The file could not be read, the command line is wrong, or something inside failed.
constexpr int kCannotCheck = 2;

const char* const kHelp =
    "Использование: pascal-loops-check [--preview ПАПКА] [ФАЙЛ]\n"
    "\n"
    "Проверяет файл вопросов теста программы pascal-loops так, как его прочтёт программа, и\n"
    "сообщает, что в тесте пойдёт не так и что увидит студент. Без ФАЙЛА проверяется\n"
    "Zyx_vopr.txt в текущей папке: тот файл, который программа прочтёт, если её запустить здесь.\n"
    "\n"
    "Каждое замечание выводится отдельной строкой в виде\n"
    "  ФАЙЛ:СТРОКА: ошибка: текст\n"
    "  ФАЙЛ:СТРОКА: предупреждение: текст\n"
    "(иногда со столбцом: ФАЙЛ:СТРОКА:СТОЛБЕЦ:), по порядку строк; последняя строка - итог.\n"
    "Ошибка значит, что тест пройдёт неправильно; предупреждение - что тест пройдёт, но,\n"
    "вероятно, не так, как задумано.\n"
    "\n"
    "Параметры:\n"
    "  --preview ПАПКА  записать в ПАПКУ (создаётся, если её нет) картинки question-01.png ...\n"
    "                   question-15.png: страницу теста с каждым вопросом так, как её увидит\n"
    "                   студент, с выбранным верным ответом\n"
    "  --help           показать эту справку и выйти\n"
    "  --version        показать версию и выйти\n"
    "\n"
    "Код завершения: 0 - ошибок нет (предупреждения возможны), 1 - есть ошибки,\n"
    "2 - файл не удалось прочитать или параметры заданы неверно.\n"
    "\n"
    "Подробнее: man pascal-loops-check\n";

void Print(std::FILE* stream, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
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

struct Options {
    bool help = false;
    bool version = false;
    bool preview = false;
    std::string previewFolder;
    bool haveFile = false;
    std::string file;
};

// Reads the command line; returns an empty text or what is wrong with it.
std::string ParseOptions(int argc, char** argv, Options& options)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == "--help" || argument == "-h")) {
            options.help = true;
        } else if (!optionsEnd && argument == "--version") {
            options.version = true;
        } else if (!optionsEnd && (argument == "--preview" || argument.starts_with("--preview="))) {
            if (options.preview)
                return "параметр --preview задан дважды";
            options.preview = true;
            if (argument == "--preview") {
                if (i + 1 >= argc)
                    return "после --preview нужно указать папку для картинок";
                options.previewFolder = argv[++i];
            } else {
                options.previewFolder = argument.substr(std::string("--preview=").size());
            }
            if (options.previewFolder.empty())
                return "после --preview нужно указать папку для картинок";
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
    }
    return {};
}

int Check(char* program, const Options& options)
{
    const std::string file = options.haveFile ? options.file : kDefaultFile;

    // A folder for the pictures that is something else already is refused before anything is read.
    if (options.preview) {
        struct stat info {};
        if (::stat(options.previewFolder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return Failure(options.previewFolder, "это не папка; укажите для картинок папку");
    }

    checker::FileLines lines;
    if (const int code = checker::ReadFileLines(file, lines))
        return Failure(file, checker::ReadFailureReason(file, code));

    // The course window is built, measured and drawn off the screen: no display is needed.
    platform::TApplication::UseOffscreenPlatform();
    int qtArgc = 1;
    char* qtArgv[] = { program, nullptr };
    platform::TApplication application(qtArgc, qtArgv);
    platform::Application->Initialize();
    std::string failure;
    platform::Application->OnException = [&failure](const std::string& text) { failure = text; };
    platform::Application->CreateForm(Form2);

    std::vector<checker::ShownQuestion> questions;
    if (const int code = checker::ReadShownQuestions(file, questions))
        return Failure(file, checker::ReadFailureReason(file, code));

    std::vector<checker::Diagnostic> diagnostics = checker::CheckLines(lines);
    for (checker::Diagnostic& diagnostic : checker::CheckFit(*Form2, lines, questions))
        diagnostics.push_back(std::move(diagnostic));
    diagnostics = checker::Sorted(std::move(diagnostics));

    int errors = 0;
    int warnings = 0;
    for (const checker::Diagnostic& diagnostic : diagnostics) {
        Print(stdout, checker::FormatDiagnostic(file, diagnostic));
        (diagnostic.severity == checker::Severity::Error ? errors : warnings) += 1;
    }

    if (options.preview) {
        const std::string reason = checker::WritePreview(*Form2, questions, options.previewFolder);
        if (!reason.empty()) {
            std::fflush(stdout);
            return Failure(options.previewFolder, reason);
        }
        Print(stdout, "Вид теста для студента: " + options.previewFolder + "/" + checker::PreviewName(1) + " … "
                + checker::PreviewName(QuestionsPerTest) + ".");
    }
    if (!failure.empty())
        return Failure(file, "внутренняя ошибка: " + failure);

    Print(stdout, checker::SummaryLine(file, errors, warnings));
    return errors > 0 ? kErrors : kNoErrors;
}

}

int main(int argc, char** argv)
{
    Options options;
    if (const std::string wrong = ParseOptions(argc, argv, options); !wrong.empty())
        return CommandLineError(wrong);
    if (options.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (options.version) {
        Print(stdout, std::string(kProgram) + " " + PASCAL_LOOPS_VERSION);
        return 0;
    }
    try {
        return Check(argv[0], options);
    } catch (const std::exception& error) {
        return Failure(options.haveFile ? options.file : kDefaultFile, std::string("внутренняя ошибка: ") + error.what());
    }
}
