// SPDX-License-Identifier: GPL-3.0-or-later
// pascal-loops-results: reads the class journal that the program writes into the folder
// «Результаты» and shows the teacher who took the test, what they got, how each question fared,
// and which files are not sound.

#include "platform/FileSystem.h"
#include "results/Analysis.h"
#include "results/Csv.h"
#include "results/Html.h"
#include "results/Journal.h"
#include "results/Open.h"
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

constexpr const char* kProgram = "pascal-loops-results";
constexpr const char* kDefaultFolder = quiz::kJournalFolder;
constexpr const char* kDefaultQuestions = quiz::kQuestionFileName;

constexpr int kAllSound = 0;
constexpr int kFlagged = 1;
constexpr int kCannotRead = 2;

const char* const kHelp =
    "Использование: pascal-loops-results [--questions ФАЙЛ] [--all] [--csv ФАЙЛ] [--grid ФАЙЛ]\n"
    "                            [--html ФАЙЛ] [--open] [--force] [ПАПКА]\n"
    "\n"
    "Читает журнал класса: записи о тестах, которые программа pascal-loops кладёт в папку\n"
    "«Результаты». Без ПАПКИ читается папка «Результаты» в текущей папке, а ответы\n"
    "пересчитываются по файлу вопросов Zyx_vopr.txt в текущей папке.\n"
    "\n"
    "Выводит таблицу учеников (по классам, затем по фамилиям; разные написания одного класса\n"
    "или имени - одна строка): сколько тестов сдано, последнюю и лучшую оценку и когда они\n"
    "получены; затем анализ 15 вопросов по законченным тестам: долю верных ответов, сколько\n"
    "раз выбран каждый вариант, различение (связь ответа на вопрос с баллами за остальные\n"
    "вопросы) и, начиная с 10 законченных тестов, что проверить в вопросе; затем замечания:\n"
    "записи по другому файлу вопросов, исправленные вручную баллы или оценки, невозможные\n"
    "времена, записи, созданные не той учётной записью, что в них написана, ученики из\n"
    "нескольких учётных записей, копии записей, файлы, которые не записи или оборваны, и\n"
    "временные файлы прерванной записи.\n"
    "\n"
    "Параметры:\n"
    "  --questions ФАЙЛ  файл вопросов, по которому пересчитываются ответы (по умолчанию\n"
    "                    Zyx_vopr.txt)\n"
    "  --all             перечислить каждый тест, а не только учеников\n"
    "  --csv ФАЙЛ        записать все тесты в ФАЙЛ для LibreOffice Calc и Excel (UTF-8,\n"
    "                    поля через «;»)\n"
    "  --grid ФАЙЛ       записать в ФАЙЛ таблицу ответов: строка на тест, столбец на вопрос\n"
    "  --html ФАЙЛ       записать в ФАЙЛ отчёт для чтения и печати: лист класса, ответы\n"
    "                    каждого теста, вопросы с выбором вариантов и выводами, замечания\n"
    "  --open            открыть отчёт в браузере; без --html он пишется рядом с папкой,\n"
    "                    в файл «ПАПКА - отчёт.html»\n"
    "  --force           заменить уже существующий файл, который пишут --csv, --grid или\n"
    "                    --html (без этого параметра он не трогается)\n"
    "  --help            показать эту справку и выйти\n"
    "  --version         показать версию и выйти\n"
    "\n"
    "Код завершения: 0 - все записи в порядке, 1 - есть замечания к записям или файлам,\n"
    "2 - папку или файл вопросов не удалось прочитать, CSV не записан или параметры\n"
    "заданы неверно.\n"
    "\n"
    "Подробнее: man pascal-loops-results\n";

void Print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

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

struct Options {
    bool help = false;
    bool version = false;
    bool all = false;
    bool force = false;
    std::string questions = kDefaultQuestions;
    bool haveQuestions = false;
    std::string csv;
    bool haveCsv = false;
    std::string grid;
    bool haveGrid = false;
    std::string html;
    bool haveHtml = false;
    bool open = false;
    std::string folder = kDefaultFolder;
    bool haveFolder = false;
};

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
std::string OptionValue(const std::string& name, const std::string& argument, int argc, char** argv, int& i,
    bool& seen, std::string& value)
{
    if (seen)
        return "параметр " + name + " задан дважды";
    seen = true;
    if (argument == name) {
        if (i + 1 >= argc)
            return "после " + name + " нужно указать файл";
        value = argv[++i];
    } else {
        value = argument.substr(name.size() + 1);
    }
    if (value.empty())
        return "после " + name + " нужно указать файл";
    return {};
}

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
        } else if (!optionsEnd && argument == "--all") {
            options.all = true;
        } else if (!optionsEnd && argument == "--force") {
            options.force = true;
        } else if (!optionsEnd && argument == "--open") {
            options.open = true;
        } else if (!optionsEnd && (argument == "--grid" || argument.starts_with("--grid="))) {
            if (std::string wrong = OptionValue("--grid", argument, argc, argv, i, options.haveGrid, options.grid);
                !wrong.empty())
                return wrong;
        } else if (!optionsEnd && (argument == "--html" || argument.starts_with("--html="))) {
            if (std::string wrong = OptionValue("--html", argument, argc, argv, i, options.haveHtml, options.html);
                !wrong.empty())
                return wrong;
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

std::string SystemFailure(int error);

// Why the question file could not be read, from the reader's input/output error code.
std::string QuestionFileFailure(int code)
{
    switch (code) {
    case results::kQuestionFileTooLarge:
        return "файл больше 4 МБ, а таких файлов вопросов не бывает";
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
        const char* name = ::strerrorname_np(error);
        return "ошибка ввода-вывода " + std::to_string(error) + (name ? std::string(" (") + name + ")" : std::string());
    }
    }
}

// Writes an output as the checker writes its copies: into a new file beside it that then takes its
// name, never through a symbolic link, never into a FIFO or a device, and over an existing file
// only when asked (--force). Returns the reason it was not written, or nothing.
std::string WriteOutput(const std::string& output, const std::string& text, bool force)
{
    const std::size_t slash = output.find_last_of(platform::kFolderSeparators);
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return "это не имя файла";
    const platform::SafeWriteOutcome outcome = platform::WriteFileSafely(folder, name, text, "", force);
    switch (outcome.status) {
    case platform::SafeWriteStatus::Written: return {};
    case platform::SafeWriteStatus::OutputIsInput: return "это файл, который читается";
    case platform::SafeWriteStatus::OutputIsLink: return "это символическая ссылка: через ссылку файл не пишется";
    case platform::SafeWriteStatus::OutputExists: return "файл уже есть: чтобы заменить его, добавьте --force";
    case platform::SafeWriteStatus::OutputNotAFile: return "это не обычный файл: туда не пишется";
    case platform::SafeWriteStatus::Failed: break;
    }
    return SystemFailure(outcome.error);
}

// The report's own name beside the folder: "Результаты" gives "Результаты - отчёт.html".
std::string ReportBeside(std::string folder)
{
    while (folder.size() > 1 && std::string(platform::kFolderSeparators).find(folder.back()) != std::string::npos)
        folder.pop_back();
    return folder + " - отчёт.html";
}

int Run(const Options& options)
{
    results::QuestionKey key;
    if (const int code = results::ReadQuestionKey(options.questions, key))
        return CannotRead(options.questions, "файл вопросов не прочитан: " + QuestionFileFailure(code));
    const results::Journal journal = results::ReadJournal(options.folder, key);
    if (journal.error)
        return CannotRead(options.folder, "папка не прочитана: " + SystemFailure(journal.error));

    const results::Analysis analysis = results::AnalyseQuestions(journal, key);
    if (options.haveCsv) {
        if (const std::string wrong = WriteOutput(options.csv, results::CsvText(journal), options.force); !wrong.empty())
            return CannotRead(options.csv, "CSV не записан: " + wrong);
    }
    if (options.haveGrid) {
        if (const std::string wrong = WriteOutput(options.grid, results::GridCsvText(journal, key), options.force);
            !wrong.empty())
            return CannotRead(options.grid, "таблица ответов не записана: " + wrong);
    }
    if (options.haveHtml || options.open) {
        // Without --html the report goes beside the folder, under a name of the tool's own, which
        // each run replaces.
        const std::string html = options.haveHtml ? options.html : ReportBeside(options.folder);
        if (const std::string wrong = WriteOutput(html, results::HtmlReport(journal, analysis), options.force || !options.haveHtml);
            !wrong.empty())
            return CannotRead(html, "отчёт не записан: " + wrong);
        if (options.open)
            if (const std::string wrong = results::OpenWithDesktop(html); !wrong.empty())
                Print(stderr, std::string(kProgram) + ": " + html + ": отчёт записан, но не открыт: " + wrong + "\n");
    }
    Print(stdout, options.all ? results::TestTable(journal) : results::StudentTable(journal));
    Print(stdout, "\n");
    Print(stdout, results::AnalysisText(analysis));
    Print(stdout, "\n");
    Print(stdout, results::FindingsText(journal));

    return results::AnyFinding(journal) ? kFlagged : kAllSound;
}

}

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
    try {
        return Run(options);
    } catch (const std::exception& error) {
        return CannotRead(options.folder, error.what());
    }
}
