// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quiz/Names.h"

#include <string>

namespace results {

// The names' keys and their shown forms are the test's own (quiz/Names.h), shared with the
// program's name dialog and the checker of the class list.
using quiz::ClassKey;
using quiz::ClassShown;
using quiz::LatinLookAlikes;
using quiz::NameKey;
using quiz::VisibleText;

// A count with its thousands apart, "12 000" (a no-break space between them).
std::string Thousands(long long count);
// A share (0 to 1) as whole percents, "67%".
std::string Percent(double share);
// A discrimination index with its sign, two decimals and a decimal comma, "+0,33"; a value that
// rounds to zero is "+0,00".
std::string Signed(double value);

}
