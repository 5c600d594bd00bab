// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/Analysis.h"
#include "results/Journal.h"

#include <string>
#include <string_view>

namespace results {

// A text made safe inside an HTML page: its control characters made visible (VisibleText), then
// "&", "<", ">", and both quotes written as character references.
std::string HtmlText(std::string_view text);

// The teacher's report as one self-contained HTML page in UTF-8 (no script, no style sheet, font
// or picture from elsewhere): the class sheet (class, name, best and last grade, the score, date
// and time taken of the last test, the number of tests), sorted by class and name; the grid of
// every test against the fifteen questions (right, wrong with the option chosen, no answer, not
// shown), readable without colour; each question's text with a bar for each option, the right
// one marked, and its verdicts; and the remarks on the files. Printed, the class sheet of 30
// students fills one A4 page and the grid begins on the next.
std::string HtmlReport(const Journal& journal, const Analysis& analysis);

}
