// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/Journal.h"

#include <string>
#include <string_view>

namespace results {

// The journal as a table for LibreOffice Calc and Excel: UTF-8 with a byte-order mark, ";"
// between fields, CRLF line ends, every text field quoted as RFC 4180 quotes them (so that an
// import that also splits at commas and tabs keeps the columns), numbers bare, and dates as
// "2026-12-17T14:31:40", which a spreadsheet's default import reads as a date; every test one
// row, sorted as the table of tests is.

// One text field, quoted, with its quotes doubled and its control characters made visible; a
// text that a spreadsheet would take for a formula (it begins with "=", "+", "-", "@", a tab or
// a CR) gets an apostrophe before it, so that it stays text.
std::string CsvField(std::string_view text);

std::string CsvText(const Journal& journal);

// The grid of answers in the same form: one row per test, one column per question, saying
// "верно", "неверно (2)" with the option chosen, "нет ответа" or "не показан" (a test broken off
// before it).
std::string GridCsvText(const Journal& journal, const QuestionKey& key);

}
