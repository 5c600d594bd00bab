// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Plural.h"

namespace platform {

const std::string& RussianPlural(long long count, const std::string& one, const std::string& few,
    const std::string& many)
{
    const long long n = count < 0 ? -count : count;
    const long long lastTwo = n % 100;
    const long long last = n % 10;
    if (last == 1 && lastTwo != 11)
        return one;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

std::string RussianCount(long long count, const std::string& one, const std::string& few, const std::string& many)
{
    return std::to_string(count) + " " + RussianPlural(count, one, few, many);
}

}
