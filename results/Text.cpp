// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace results {

std::string Thousands(long long count)
{
    // The digits of the magnitude; the sign is put back at the end.
    std::string digits = std::to_string(count < 0 ? -count : count);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A no-break space goes before each group of three digits counted from the right: 12345
        // gives "12 345".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\xC2\xA0";
        out += digits[i];
    }
    return count < 0 ? "-" + out : out;
}

std::string Percent(double share)
{
    // lround rounds halves away from zero: a share of 2/3 gives 66.67, which becomes "67%".
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

std::string Signed(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%+.2f", value);
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', ',');
    // A small negative value such as -0.004 prints as "-0,00" and is shown as "+0,00".
    return result == "-0,00" ? "+0,00" : result;
}

}
