// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The wording of the checker's report: what a diagnostic is, how it is written out, the Russian
// word forms for counts, how a piece of a line is quoted, the summary line and why a file could
// not be read. The checks decide what to say; this says it.
namespace checker {

enum class Severity {
    Error,   // the test will go wrong
    Warning, // the test works, but something is likely unintended
};

struct Diagnostic {
    int line = 0;   // counted from 1
    int column = 0; // counted from 1 in characters; 0 when the whole line is meant
    Severity severity = Severity::Error;
    std::string text;
};

// A diagnostic of a line, or of one column of it.
Diagnostic DiagnosticAt(int line, Severity severity, std::string text, int column = 0);

// Every diagnostic, sorted by line; diagnostics of one line keep the order of the checks.
std::vector<Diagnostic> Sorted(std::vector<Diagnostic> diagnostics);

// "ФАЙЛ:СТРОКА: ошибка: текст", or with the column "ФАЙЛ:СТРОКА:СТОЛБЕЦ: ...", or "ФАЙЛ: ошибка: текст"
// for a diagnostic of the whole file (line 0).
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// The Russian word forms for a count are the platform's (platform/Plural.h).

// A piece of a line fit to be quoted in one line of output: control characters become "?", a tab
// a space, and a long piece is cut to its first `limit` characters with "…".
std::string Quoted(std::u32string_view text, std::size_t limit = 60);
std::string Quoted(std::string_view text, std::size_t limit = 60);

// The end of the part that shows, for a text cut off after `shown` characters: its last thirty
// characters at most, quoted.
std::string CutAfter(const std::string& text, std::size_t shown);

// The line after the diagnostics.
std::string SummaryLine(const std::string& file, int errors, int warnings);
// The line after the diagnostics of a file that the program will not find by its name: not
// ready, whatever else it holds, and what to rename it to.
std::string NameSummaryLine(const std::string& file, const std::string& wanted, int errors, int warnings);

// "ФАЙЛ:СТРОКА: совет: текст", or "ФАЙЛ: совет: текст" for the whole test (line 0): advice on
// the test itself, which is neither an error nor a warning.
std::string FormatAdvice(const std::string& file, int line, const std::string& text);
// The line after the summary when there was advice.
std::string AdviceLine(int count);

// "ФАЙЛ:СТРОКА: исправлено: текст": a mend the clean copy made.
std::string FormatMend(const std::string& file, int line, const std::string& text);

// The line before an export of a file the check found faults in.
std::string ExportAfterCheckLine(const std::string& file, int errors, int warnings);

// The line after the diagnostics of a file that errors kept from being written.
std::string NotWrittenLine(const std::string& file, int errors, int warnings);

// The reason, in Russian, why the file could not be read, for the reader's error code.
std::string ReadFailureReason(const std::string& path, int code);

// The reason, in Russian, why a file could not be written, for the system's errno value.
std::string WriteFailureReason(int error);

}
