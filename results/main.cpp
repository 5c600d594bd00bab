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
    std::string questions = kDefaultQuestions;
    bool haveQuestions = false;
    std::string csv;
    bool haveCsv = false;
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
    if (line.IsOption("--csv"))
        return line.TakeValue("--csv", options.haveCsv, options.csv, "файл");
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

int Run(const Options& options)
{
    results::QuestionKey key;
    if (const int code = results::ReadQuestionKey(options.questions, key))
        return CannotRead(options.questions, "файл вопросов не прочитан: " + QuestionFileFailure(code));
    const results::Journal journal = results::ReadJournal(options.folder, key);
    if (journal.error)
        return CannotRead(options.folder, "папка не прочитана: " + SystemFailure(journal.error));

    if (options.haveCsv) {
        if (const int error = platform::WriteWholeFile(options.csv, results::CsvText(journal)))
            return CannotRead(options.csv, "CSV не записан: " + SystemFailure(error));
    }
    Print(stdout, options.all ? results::TestTable(journal) : results::StudentTable(journal));
    Print(stdout, "\n");
    Print(stdout, results::AnalysisText(results::AnalyseQuestions(journal, key)));
    Print(stdout, "\n");
    Print(stdout, results::FindingsText(journal));

    for (const results::JournalEntry& entry : journal.entries)
        if (!entry.findings.empty())
            return kFlagged;
    return kAllSound;
}

}

int main(int argc, char** argv)
{
    // Without a folder, the tool reads «Результаты» in the folder it runs in: double-clicked in a
    // class folder on Windows, that folder's journal.
    Options options;
    return platform::RunTool(kTool, argc, argv,
        {
            [&](platform::CommandLine& line) { return TakeArgument(line, options); },
            {},
            [&](char*) { return Run(options); },
            [&] { return options.folder; },
        });
}
