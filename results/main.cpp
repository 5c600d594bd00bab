// SPDX-License-Identifier: GPL-3.0-or-later
// pascal-loops-results: reads the class journal that the program writes into the folder
// «Результаты» and shows the teacher who took the test, what they got, how each question fared,
// and which files are not sound.

#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/InOutError.h"
#include "platform/SystemError.h"
#include "platform/ToolMain.h"
#include "results/Analysis.h"
#include "results/Csv.h"
#include "results/Html.h"
#include "results/Journal.h"
#include "results/Report.h"
#include "quiz/Test.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kProgram = "pascal-loops-results";
constexpr const char* kDefaultFolder = quiz::kJournalFolder;
constexpr const char* kDefaultQuestions = quiz::kQuestionFileName;

constexpr int kAllSound = platform::kToolSound;
constexpr int kFlagged = platform::kToolFound;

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

const platform::ToolIdentity kTool { kProgram, PASCAL_LOOPS_VERSION, kHelp };

void Print(std::FILE* stream, const std::string& text)
{
    platform::WriteText(stream, text);
}

int CannotRead(const std::string& name, const std::string& reason)
{
    return platform::ToolFailure(kTool, name, reason);
}

struct Options {
    bool all = false;
    bool force = false;
    bool open = false;
    std::string questions = kDefaultQuestions;
    bool haveQuestions = false;
    std::string csv;
    bool haveCsv = false;
    std::string grid;
    bool haveGrid = false;
    std::string html;
    bool haveHtml = false;
    std::string folder = kDefaultFolder;
    bool haveFolder = false;
};

// Takes one argument of the command line; returns an empty text or what is wrong with it.
std::string TakeArgument(platform::CommandLine& line, Options& options)
{
    if (line.IsFlag("--all")) {
        options.all = true;
        return {};
    }
    if (line.IsOption("--questions"))
        return line.TakeValue("--questions", options.haveQuestions, options.questions, "файл");
    if (line.IsFlag("--force")) {
        options.force = true;
        return {};
    }
    if (line.IsFlag("--open")) {
        options.open = true;
        return {};
    }
    if (line.IsOption("--csv"))
        return line.TakeValue("--csv", options.haveCsv, options.csv, "файл");
    if (line.IsOption("--grid"))
        return line.TakeValue("--grid", options.haveGrid, options.grid, "файл");
    if (line.IsOption("--html"))
        return line.TakeValue("--html", options.haveHtml, options.html, "файл");
    if (line.IsOtherOption())
        return line.UnknownOption();
    return line.TakeOperand(options.haveFolder, options.folder, "можно прочитать только одну папку за раз",
        "имя папки пустое");
}

// Why the question file could not be read, from the reader's input/output error code: the
// reader's own codes in its own words, and a system failure it passed on in the platform's.
std::string QuestionFileFailure(int code)
{
    switch (code) {
    case results::kQuestionFileTooLarge:
        return "файл больше 4 МБ, а таких файлов вопросов не бывает";
    case platform::kFileNotFound:
        return "файла нет";
    case platform::kPathNotFound:
        return "нет такой папки, или в пути не папка";
    case platform::kTooManyOpenFiles:
        return platform::InOutErrorReason(code);
    case platform::kSharingViolation:
        return "файл заблокирован другой программой";
    case platform::kAccessDenied:
        return "нет доступа, или это не обычный файл";
    default:
        return platform::ErrorReason(code);
    }
}

// Why the folder or the CSV file failed, from an errno value: the name given is no folder, or
// the platform's words.
std::string SystemFailure(int error)
{
    return error == ENOTDIR ? "это не папка" : platform::ErrorReason(error);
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
            if (const std::string wrong = platform::OpenWithDesktop(html); !wrong.empty())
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
    // Without a folder, the tool reads «Результаты» in the folder it runs in: double-clicked in a
    // class folder on Windows, that folder's journal.
    Options options;
    // Double-clicked on Windows (a console window of its own and nothing on its command line), it
    // also writes the report beside the folder and opens it, which is what a teacher came for.
    options.open = argc <= 1 && platform::OwnsConsole();
    return platform::RunTool(kTool, argc, argv,
        {
            [&](platform::CommandLine& line) { return TakeArgument(line, options); },
            {},
            [&](char*) { return Run(options); },
            [&] { return options.folder; },
        });
}
