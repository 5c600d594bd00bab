// SPDX-License-Identifier: GPL-3.0-or-later
// pascal-loops-results: reads the class journal that the program writes into the folder
// «Результаты» and shows the teacher who took the test, what they got, how each question fared,
// and which files are not sound.

#include "platform/posix/Descriptor.h"
#include "results/Analysis.h"
#include "results/Csv.h"
#include "results/Journal.h"
#include "results/Report.h"
#include "quiz/Test.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The name used in every message and in the version line.
constexpr const char* kProgram = "pascal-loops-results";
constexpr const char* kDefaultFolder = quiz::kJournalFolder;
constexpr const char* kDefaultQuestions = quiz::kQuestionFileName;

// Exit codes, as the help text describes them: 0 when every record is sound, 1 when a record has
// findings, 2 on any failure to read, to write or to parse the options.
constexpr int kAllSound = 0;
constexpr int kFlagged = 1;
constexpr int kCannotRead = 2;

const char* const kHelp =
    "Использование: pascal-loops-results [--questions ФАЙЛ] [--all] [--csv ФАЙЛ] [ПАПКА]\n"
    "\n"
    "Читает журнал класса: записи о тестах, которые программа pascal-loops кладёт в папку\n"
    "«Результаты». Без ПАПКИ читается папка «Результаты» в текущей папке, а ответы\n"
    "пересчитываются по файлу вопросов Zyx_vopr.txt в текущей папке.\n"
    "\n"
    "Выводит таблицу учеников (по классам, затем по фамилиям): сколько тестов сдано, последнюю\n"
    "и лучшую оценку и когда они получены; затем анализ 15 вопросов по законченным тестам:\n"
    "долю верных ответов, сколько раз выбран каждый вариант, индекс различения (доля верных в\n"
    "лучшей трети минус доля в худшей) и что, вероятно, не так с вопросом; затем замечания:\n"
    "записи по другому файлу вопросов, исправленные вручную баллы или оценки, файлы, которые\n"
    "не записи или оборваны, и временные файлы прерванной записи.\n"
    "\n"
    "Параметры:\n"
    "  --questions ФАЙЛ  файл вопросов, по которому пересчитываются ответы (по умолчанию\n"
    "                    Zyx_vopr.txt)\n"
    "  --all             перечислить каждый тест, а не только учеников\n"
    "  --csv ФАЙЛ        записать все тесты в ФАЙЛ для LibreOffice Calc и Excel (UTF-8,\n"
    "                    поля через «;»)\n"
    "  --help            показать эту справку и выйти\n"
    "  --version         показать версию и выйти\n"
    "\n"
    "Код завершения: 0 - все записи в порядке, 1 - есть замечания к записям или файлам,\n"
    "2 - папку или файл вопросов не удалось прочитать, CSV не записан или параметры\n"
    "заданы неверно.\n"
    "\n"
    "Подробнее: man pascal-loops-results\n";

// fwrite writes the bytes exactly, with no format string, so a % or a null byte in the text does
// no harm.
void Print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// A bad command line ends with exit code 2, the same as a failure to read.
int CommandLineError(const std::string& reason)
{
    Print(stderr, std::string(kProgram) + ": " + reason + "\n");
    Print(stderr, std::string("Справка: ") + kProgram + " --help\n");
    return kCannotRead;
}

int CannotRead(const std::string& name, const std::string& reason)
{
    Print(stderr, std::string(kProgram) + ": " + name + ": " + reason + "\n");
    return kCannotRead;
}

// The have* flags tell a value that was given apart from its default, so a second --questions,
// --csv or folder can be refused.
struct Options {
    bool help = false;
    bool version = false;
    bool all = false;
    std::string questions = kDefaultQuestions;
    bool haveQuestions = false;
    std::string csv;
    bool haveCsv = false;
    std::string folder = kDefaultFolder;
    bool haveFolder = false;
};

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
std::string OptionValue(const std::string& name, const std::string& argument, int argc, char** argv, int& i,
    bool& seen, std::string& value)
{
    // An option given twice is an error, whichever forms were used.
    if (seen)
        return "параметр " + name + " задан дважды";
    seen = true;
    // "--name VALUE" takes the next argument as the value even when it starts with "-", and moves
    // i past it.
    if (argument == name) {
        if (i + 1 >= argc)
            return "после " + name + " нужно указать файл";
        value = argv[++i];
    } else {
        // "--name=VALUE" takes everything after the "=".
        value = argument.substr(name.size() + 1);
    }
    // "--csv=" and an empty next argument are refused the same way.
    if (value.empty())
        return "после " + name + " нужно указать файл";
    return {};
}

std::string ParseOptions(int argc, char** argv, Options& options)
{
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // After "--" every argument, even one that begins with "-", is taken as the folder.
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == "--help" || argument == "-h")) {
            options.help = true;
        } else if (!optionsEnd && argument == "--version") {
            options.version = true;
        } else if (!optionsEnd && argument == "--all") {
            options.all = true;
        } else if (!optionsEnd && (argument == "--questions" || argument.starts_with("--questions="))) {
            if (std::string wrong = OptionValue("--questions", argument, argc, argv, i, options.haveQuestions,
                    options.questions); !wrong.empty())
                return wrong;
        } else if (!optionsEnd && (argument == "--csv" || argument.starts_with("--csv="))) {
            if (std::string wrong = OptionValue("--csv", argument, argc, argv, i, options.haveCsv, options.csv);
                !wrong.empty())
                return wrong;
        } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
            return "неизвестный параметр «" + argument + "»";
        } else {
            // Only one folder can be given; the message names both.
            if (options.haveFolder)
                return "можно прочитать только одну папку за раз, а указано несколько: «" + options.folder + "», «"
                    + argument + "»";
            if (argument.empty())
                return "имя папки пустое";
            options.haveFolder = true;
            options.folder = argument;
        }
    }
    return {};
}

// Declared ahead because QuestionFileFailure falls back to it for codes it does not name.
std::string SystemFailure(int error);

// Why the question file could not be read, from the reader's input/output error code.
std::string QuestionFileFailure(int code)
{
    // The reader's codes listed here have their own words; any other code is described by
    // SystemFailure as an errno value.
    switch (code) {
    case 2:
        return "файла нет";
    case 3:
        return "нет такой папки, или в пути не папка";
    case 4:
        return "открыто слишком много файлов";
    case 5:
        return "нет доступа, или это не обычный файл";
    case 32:
        return "файл заблокирован другой программой";
    default:
        return SystemFailure(code);
    }
}

// Why the folder or the CSV file failed, from an errno value.
std::string SystemFailure(int error)
{
    switch (error) {
    case ENOENT:
        return "нет такой папки или файла";
    case EACCES:
    case EPERM:
        return "нет прав";
    case ENOTDIR:
        return "это не папка";
    case EISDIR:
        return "это папка";
    case ENOSPC:
        return "на диске нет места";
    case EROFS:
        return "диск только для чтения";
    default: {
        // strerrorname_np may return null, and then only the number is shown.
        const char* name = ::strerrorname_np(error);
        return "ошибка ввода-вывода " + std::to_string(error) + (name ? std::string(" (") + name + ")" : std::string());
    }
    }
}

// Writes the whole text into the file, which is created or replaced. Returns 0 or the errno value.
int WriteFile(const std::string& name, const std::string& text)
{
    // O_TRUNC replaces an existing file; the mode 0644 still passes through the umask.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    // When writing fails the descriptor is still closed, but the write's error is what gets
    // reported.
    if (const int error = platform::WriteWhole(fd, text)) {
        ::close(fd);
        return error;
    }
    // close can report a write error late, so its failure counts as the CSV not being written.
    if (::close(fd) != 0)
        return errno;
    return 0;
}

// The question key is read first because reading the journal checks the records against it. The
// CSV is written before anything goes to stdout, so a failed CSV exits with 2 and prints no
// report.
int Run(const Options& options)
{
    results::QuestionKey key;
    if (const int code = results::ReadQuestionKey(options.questions, key))
        return CannotRead(options.questions, "файл вопросов не прочитан: " + QuestionFileFailure(code));
    const results::Journal journal = results::ReadJournal(options.folder, key);
    if (journal.error)
        return CannotRead(options.folder, "папка не прочитана: " + SystemFailure(journal.error));

    if (options.haveCsv) {
        if (const int error = WriteFile(options.csv, results::CsvText(journal)))
            return CannotRead(options.csv, "CSV не записан: " + SystemFailure(error));
    }
    // --all lists every test; otherwise only the table of students is printed.
    Print(stdout, options.all ? results::TestTable(journal) : results::StudentTable(journal));
    Print(stdout, "\n");
    Print(stdout, results::AnalysisText(results::AnalyseQuestions(journal, key)));
    Print(stdout, "\n");
    Print(stdout, results::FindingsText(journal));

    // Exit code 1 as soon as any entry has a finding; otherwise 0.
    for (const results::JournalEntry& entry : journal.entries)
        if (!entry.findings.empty())
            return kFlagged;
    return kAllSound;
}

}

// The options are checked before --help is looked at, so a bad argument wins over --help. --help
// is handled before --version when both are given.
int main(int argc, char** argv)
{
    Options options;
    if (const std::string wrong = ParseOptions(argc, argv, options); !wrong.empty())
        return CommandLineError(wrong);
    if (options.help) {
        Print(stdout, kHelp);
        return kAllSound;
    }
    if (options.version) {
        Print(stdout, std::string(kProgram) + " " + PASCAL_LOOPS_VERSION + "\n");
        return kAllSound;
    }
    // An exception from Run is reported under the folder's name and ends with exit code 2.
    try {
        return Run(options);
    } catch (const std::exception& error) {
        return CannotRead(options.folder, error.what());
    }
}
