// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/Journal.h"

#include <string>
#include <string_view>

namespace results {

// The journal as a table for LibreOffice Calc and Excel in a Russian setting: UTF-8 with a
// byte-order mark, ";" between fields, CRLF line ends, fields quoted as RFC 4180 quotes them,
// dates as "17.12.2026 14:31:40", every test one row, sorted as the table of tests is.

// One field: a text that a spreadsheet would take for a formula (it begins with "=", "+", "-",
// "@", a tab or a CR) gets an apostrophe before it, so that it stays text; a field holding ";",
// a quote, a CR or an LF is quoted, with its quotes doubled.
std::string CsvField(std::string_view text);

std::string CsvText(const Journal& journal);

}
