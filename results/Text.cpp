// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Text.h"

namespace results {

std::string Thousands(long long count)
{
    std::string digits = std::to_string(count < 0 ? -count : count);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\xC2\xA0";
        out += digits[i];
    }
    return count < 0 ? "-" + out : out;
}

}
