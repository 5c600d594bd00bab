// SPDX-License-Identifier: GPL-3.0-or-later
// pascal-loops-check: checks a question file before a test and, if asked, draws the test's
// questions as a student will see them.

#include "checker/Advice.h"
#include "checker/Aiken.h"
#include "checker/ClassListCheck.h"
#include "checker/Convert.h"
#include "checker/EncodingDetection.h"
#include "checker/Gift.h"
#include "checker/Measure.h"
#include "checker/Mend.h"
#include "checker/Preview.h"
#include "checker/Report.h"
#include "checker/Rules.h"

#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/InOutError.h"
#include "platform/Plural.h"
#include "platform/ToolMain.h"
#include "src/Unit2.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>


namespace {

constexpr const char* kProgram = "pascal-loops-check";

constexpr int kNoErrors = platform::kToolSound;
constexpr int kErrors = platform::kToolFound;
// The file could not be read, the command line is wrong, or something inside failed.
constexpr int kCannotCheck = platform::kToolFailed;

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
    "Рядом с файлом вопросов может лежать список учеников Ученики.txt: по строке на ученика\n"
    "«класс; фамилия и имя» (UTF-8 или Windows-1251). Тогда программа предлагает ученику выбрать\n"
    "класс и фамилию из списка. Проверка файла вопросов проверяет и этот список, а его можно\n"
    "проверить и отдельно: pascal-loops-check Ученики.txt. Ошибки списка: строка без «;», пустой\n"
    "класс или фамилия, один и тот же ученик дважды; о пустой строке - только предупреждение.\n"
    "\n"
    "Код завершения: 0 - ошибок нет (предупреждения возможны), 1 - есть ошибки (с --convert и\n"
    "--export - в записанном файле, или файл не записан из-за ошибок), 2 - файл не удалось\n"
    "прочитать или записать, или параметры заданы неверно.\n"
    "\n"
    "Подробнее: man pascal-loops-check\n";

const platform::ToolIdentity kTool { kProgram, PASCAL_LOOPS_VERSION, kHelp };

void Print(std::FILE* stream, const std::string& line)
{
    platform::PrintLine(stream, line);
}

// Says why the check of `name` (the file, or the folder for the pictures) stopped.
int Failure(const std::string& name, const std::string& reason)
{
    return platform::ToolFailure(kTool, name, reason);
}

enum class Format { None, Gift, Aiken };

struct Options {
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

// Whether a value of the command line is the given lower-case ASCII word, in any case of its
// Latin letters: "GIFT", "Gift" and "gift" name the same format.
bool SameLetters(const std::string& value, std::string_view word)
{
    return std::equal(value.begin(), value.end(), word.begin(), word.end(), [](char given, char wanted) {
        return (given >= 'A' && given <= 'Z' ? static_cast<char>(given - 'A' + 'a') : given) == wanted;
    });
}

// The format named on the command line, or None for a name that is none.
Format FormatNamed(const std::string& name)
{
    return SameLetters(name, "gift") ? Format::Gift
        : SameLetters(name, "aiken") ? Format::Aiken
                                                    : Format::None;
}

const char* FormatName(Format format)
{
    return format == Format::Gift ? "GIFT" : "Aiken";
}

// What the command line has said so far beyond the options themselves.
struct Given {
    bool from = false;
    bool exportFormat = false;
};

// Takes one argument of the command line; returns an empty text or what is wrong with it.
std::string TakeArgument(platform::CommandLine& line, Options& options, Given& given)
{
    std::string value;
    std::string wrong;
    if (line.IsFlag("--all")) {
        options.all = true;
    } else if (line.IsFlag("--force")) {
        options.force = true;
    } else if (line.IsOption("--preview")) {
        wrong = line.TakeValue("--preview", options.preview, options.previewFolder, "папку для картинок");
    } else if (line.IsOption("--convert")) {
        wrong = line.TakeValue("--convert", options.convert, options.convertOutput, "файл для чистой копии");
    } else if (line.IsOption("--encoding")) {
        wrong = line.TakeValue("--encoding", options.haveEncoding, value, "кодировку: utf-8 или windows-1251");
        options.utf8Output = SameLetters(value, "utf-8");
        if (wrong.empty() && !options.utf8Output && !SameLetters(value, "windows-1251"))
            wrong = "неизвестная кодировка «" + value + "»: копию можно записать в utf-8 или windows-1251";
    } else if (line.IsOption("--from")) {
        wrong = line.TakeValue("--from", given.from, value, "формат: gift или aiken");
        options.from = FormatNamed(value);
        if (wrong.empty() && options.from == Format::None)
            wrong = "после --from нужно указать формат: gift или aiken";
    } else if (line.IsOption("--export")) {
        wrong = line.TakeValue("--export", given.exportFormat, value, "формат, gift или aiken, и файл: --export gift ВЫХОД");
        options.exportFormat = FormatNamed(value);
        if (wrong.empty() && options.exportFormat == Format::None)
            wrong = "после --export нужно указать формат, gift или aiken, и файл: --export gift ВЫХОД";
        else if (wrong.empty() && !line.TakeFollowing(options.exportOutput))
            wrong = "после --export " + value + " нужно указать файл, в который записать вопросы";
    } else if (line.IsOtherOption()) {
        wrong = line.UnknownOption();
    } else {
        wrong = line.TakeOperand(options.haveFile, options.file, "можно проверить только один файл за раз", "имя файла пустое");
    }
    return wrong;
}

// The options that belong to one task only; returns an empty text or what is wrong.
std::string CheckOptions(const Options& options)
{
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

// What the checks found in a file, printed as they were found.
struct Checked {
    int status = 0; // 0, or the status of a file that could not be checked, which was reported
    int errors = 0;
    int warnings = 0;
    std::vector<std::string> lines; // the file's lines as the program reads them
};

// Reads the file as the program reads it, runs every check on it and prints the diagnostics;
// with --preview draws the pictures too. Without `window` only the checks that need no window
// run: those of what the program reads, without what fits the course window, which is all an
// export needs and which works where no window can be made.
Checked RunChecks(char* program, const std::string& file, const Options& options, bool window = true)
{
    Checked checked;
    // A folder for the pictures that is something else already is refused before anything is read.
    if (options.preview) {
        const platform::NameKind kind = platform::KindOf(options.previewFolder);
        if (kind != platform::NameKind::Missing && kind != platform::NameKind::Folder) {
            checked.status = Failure(options.previewFolder, "это не папка; укажите для картинок папку");
            return checked;
        }
    }

    checker::FileLines lines;
    std::string bytes;
    if ((checked.status = ReadInput(file, lines, bytes)))
        return checked;
    const checker::FileEncoding found = checker::RecogniseEncoding(bytes);
    checker::MarkMisreadLines(lines, found);
    for (const checker::FileLine& line : lines.lines)
        checked.lines.push_back(line.text);
    if (!window) {
        std::vector<checker::Diagnostic> diagnostics = checker::CheckFileName(file);
        for (checker::Diagnostic& diagnostic : checker::CheckEncoding(found))
            diagnostics.push_back(std::move(diagnostic));
        for (checker::Diagnostic& diagnostic : checker::CheckLines(lines))
            diagnostics.push_back(std::move(diagnostic));
        PrintDiagnostics(file, checker::Sorted(std::move(diagnostics)), checked.errors, checked.warnings);
        return checked;
    }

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
    if (const int code = checker::ReadShownQuestions(file, questions)) {
        checked.status = Failure(file, ReadFailure(file, code));
        return checked;
    }

    std::vector<checker::Diagnostic> diagnostics = checker::CheckFileName(file);
    for (checker::Diagnostic& diagnostic : checker::CheckEncoding(found))
        diagnostics.push_back(std::move(diagnostic));
    for (checker::Diagnostic& diagnostic : checker::CheckFile(*Form2, lines, questions, options.all))
        diagnostics.push_back(std::move(diagnostic));
    diagnostics = checker::Sorted(std::move(diagnostics));
    PrintDiagnostics(file, diagnostics, checked.errors, checked.warnings);

    if (options.preview) {
        const std::string reason = checker::WritePreview(*Form2, questions, options.previewFolder);
        if (!reason.empty()) {
            std::fflush(stdout);
            checked.status = Failure(options.previewFolder, reason);
            return checked;
        }
        Print(stdout, "Вид теста для ученика: " + options.previewFolder + "/" + checker::PreviewName(1) + " … "
                + checker::PreviewName(quiz::QuestionsPerTest) + ".");
    }
    if (!failure.empty())
        checked.status = Failure(file, "внутренняя ошибка: " + failure);
    return checked;
}

// Checks the class list at `path` and prints its diagnostics and its summary; gives the status.
// Alone, a list that cannot be read is a failure of the check; beside a question file, it is an
// error of the list, since the program then asks without it.
int CheckList(const std::string& path, bool alone)
{
    quiz::ClassList list;
    if (const int code = quiz::ReadClassList(path, list)) {
        if (alone)
            return Failure(path, checker::ReadFailureReason(path, code));
        Print(stdout, checker::FormatDiagnostic(path, checker::DiagnosticAt(0, checker::Severity::Error,
            checker::ReadFailureReason(path, code) + ": программа спросит фамилию, имя и класс без списка")));
        Print(stdout, checker::ClassListSummaryLine(path, list, 1, 0));
        return kErrors;
    }
    int errors = 0;
    int warnings = 0;
    PrintDiagnostics(path, checker::CheckClassList(list), errors, warnings);
    Print(stdout, checker::ClassListSummaryLine(path, list, errors, warnings));
    return errors > 0 ? kErrors : kNoErrors;
}

int Check(char* program, const std::string& file, const Options& options)
{
    const Checked checked = RunChecks(program, file, options);
    if (checked.status)
        return checked.status;
    // The advice on the test itself comes after the diagnostics, once, and never counts; a file
    // with errors gets none, since its questions are not yet the ones the teacher meant.
    const std::vector<checker::AdviceNote> advice = checked.errors > 0
        ? std::vector<checker::AdviceNote>()
        : checker::AdviseOnTest(checker::BlocksOfTest(checked.lines));
    for (const checker::AdviceNote& note : advice)
        Print(stdout, checker::FormatAdvice(file, note.line, note.text));
    // A file the program will not find by its name is not ready, whatever else it holds.
    if (!checker::CheckFileName(file).empty())
        Print(stdout, checker::NameSummaryLine(file, checker::kQuestionFileName, checked.errors, checked.warnings));
    else
        Print(stdout, checker::SummaryLine(file, checked.errors, checked.warnings));
    if (!advice.empty())
        Print(stdout, checker::AdviceLine(static_cast<int>(advice.size())));
    // The class list that the program reads beside the question file is checked with it.
    int status = checked.errors > 0 ? kErrors : kNoErrors;
    const std::string list = checker::ClassListBeside(file);
    if (platform::KindOf(list) != platform::NameKind::Missing && CheckList(list, false) == kErrors)
        status = kErrors;
    return status;
}

// The line after the diagnostics of a file that was not written because of its errors.
int NotWritten(const std::string& output, int errors, int warnings)
{
    Print(stdout, checker::NotWrittenLine(output, errors, warnings));
    return kErrors;
}

// True for a file that reads as a question file: its first block has a question and exactly
// one option marked "+".
bool IsQuestionFile(const std::string& path)
{
    checker::FileLines lines;
    if (checker::ReadFileLines(path, lines) != 0 || lines.lines.size() < checker::kLinesPerBlock)
        return false;
    int marked = 0;
    for (int i = 1; i < checker::kLinesPerBlock; ++i)
        marked += lines.lines[i].text.starts_with("+") ? 1 : 0;
    return marked == 1 && lines.lines[0].text.size() > 1;
}

// A name beside `path` that names no file yet: "имя-копия.txt", "имя-копия-2.txt"...
std::string FreeNameBeside(const std::string& path)
{
    const std::size_t slash = path.find_last_of(platform::kFolderSeparators);
    const std::size_t dot = path.rfind('.');
    const bool extension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    const std::string stem = extension ? path.substr(0, dot) : path;
    const std::string suffix = extension ? path.substr(dot) : ".txt";
    for (int n = 1;; ++n) {
        const std::string name = stem + "-копия" + (n > 1 ? "-" + std::to_string(n) : std::string()) + suffix;
        if (platform::KindOf(name) == platform::NameKind::Missing)
            return name;
    }
}

// Writes the bytes to the output; gives 0 or the status for a refusal, which it reports. For the
// clean copy, an output that exists and is itself a question file is most likely the input and
// the output swapped: which is which is said, and a new name offered rather than --force.
int Write(const std::string& output, const std::string& bytes, const std::string& input, bool force, bool copy = false)
{
    const checker::WriteOutcome outcome = checker::WriteFileSafely(output, bytes, input, force);
    if (outcome.status == checker::WriteStatus::Written)
        return 0;
    std::fflush(stdout);
    if (copy && outcome.status == checker::WriteStatus::OutputExists && IsQuestionFile(output)) {
        Print(stderr, std::string(kProgram) + ": файл «" + output + "» уже есть, и это файл вопросов: копия в него не пишется. "
                + "После --convert стоит ВЫХОД, куда записать копию, а в конце — ФАЙЛ, который копируется; сейчас "
                + "копируется «" + input + "». Если имена перепутаны местами, поменяйте их; если копия нужна, "
                + "запишите её в новый файл: " + kProgram + " --convert " + FreeNameBeside(output) + " " + input);
        return kCannotCheck;
    }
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
        // The lines as they were written, with what the teacher plainly meant mended.
        bool endLast = false;
        std::vector<std::string> written = checker::LinesAsWritten(bytes, checker::RecogniseEncoding(bytes), endLast);
        for (const checker::Mend& mend : checker::MendQuestionLines(written))
            Print(stdout, checker::FormatMend(file, mend.line, mend.text));
        copy = checker::EncodeLines(written, encoding, endLast);
    }
    for (const checker::ConvertProblem& problem : copy.problems)
        PrintDiagnostics(file, { checker::DiagnosticAt(problem.line, checker::Severity::Error, problem.text, problem.column) },
            errors, warnings);
    if (!copy.Usable())
        return NotWritten(options.convertOutput, errors, warnings);
    if (const int status = Write(options.convertOutput, copy.bytes, file, options.force, true))
        return status;
    Print(stdout, "Записан файл " + options.convertOutput + " ("
            + (options.utf8Output ? "UTF-8" : "Windows-1251") + ", концы строк CR LF)"
            + (options.from != Format::None ? std::string(" из вопросов ") + FormatName(options.from) : std::string())
            + "; его проверка:");
    return Check(program, options.convertOutput, options);
}

// The fifteen questions of a question file written as GIFT or Aiken. The file is checked first
// (what fits the course window aside, which Moodle does not show), since Moodle gets what the
// program would read, faults and all; the status is the check's.
int Export(char* program, const std::string& file, const Options& options)
{
    const Checked checked = RunChecks(program, file, options, false);
    if (checked.status)
        return checked.status;
    if (checked.errors > 0 || checked.warnings > 0)
        Print(stdout, checker::ExportAfterCheckLine(file, checked.errors, checked.warnings));
    const std::vector<checker::QuestionBlock> blocks = checker::BlocksOfTest(checked.lines);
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
        return NotWritten(options.exportOutput, checked.errors + errors, checked.warnings + warnings);
    if (const int status = Write(options.exportOutput, exported.text, file, options.force))
        return status;
    Print(stdout, "Записан файл " + options.exportOutput + ": " + platform::RussianCount(static_cast<long long>(blocks.size()), "вопрос", "вопроса", "вопросов")
            + " в формате " + FormatName(options.exportFormat) + " (UTF-8) для импорта в Moodle"
            + (warnings > 0 ? "; " + platform::RussianCount(warnings, "предупреждение", "предупреждения", "предупреждений") : std::string())
            + ".");
    return checked.errors > 0 ? kErrors : kNoErrors;
}

}

int main(int argc, char** argv)
{
    Options options;
    Given given;
    // Dropped on the checker's icon, a file is its one argument: it is checked as if named so.
    auto file = [&options] { return options.haveFile ? options.file : std::string(checker::kQuestionFileName); };
    return platform::RunTool(kTool, argc, argv,
        {
            [&](platform::CommandLine& line) { return TakeArgument(line, options, given); },
            [&] { return CheckOptions(options); },
            [&](char* program) {
                if (checker::IsClassListName(file()) && !options.convert && options.exportFormat == Format::None) {
                    if (options.preview)
                        return Failure(file(), "--preview рисует вопросы теста; для списка учеников он не нужен");
                    return CheckList(file(), true);
                }
                if (options.convert)
                    return Convert(program, file(), options);
                if (options.exportFormat != Format::None)
                    return Export(program, file(), options);
                return Check(program, file(), options);
            },
            file,
        });
}
