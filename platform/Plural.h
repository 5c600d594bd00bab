// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// The Russian form of a noun after a number: "1 тест", "2 теста", "5 тестов", "11 тестов",
// "21 тест". The three forms are given for 1, for 2 and for 5.
const std::string& RussianPlural(long long count, const std::string& one, const std::string& few,
    const std::string& many);

// The number followed by its noun in the right form.
std::string RussianCount(long long count, const std::string& one, const std::string& few, const std::string& many);

}
