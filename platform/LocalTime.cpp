// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LocalTime.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

}

std::string LocalIso8601(std::time_t moment)
{
    std::tm local {};
    if (!::localtime_r(&moment, &local))
        return {};
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    if (length == 0)
        return {};
    // The offset from UTC is the local calendar time counted as if it were UTC, less the moment.
    // It is worked out here rather than taken from strftime's %z, which not every C library
    // writes as "+0300" (one writes the zone's name there instead).
    const long long localSeconds
        = DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
              static_cast<unsigned>(local.tm_mday))
            * 86400
        + local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    const long long offset = localSeconds - static_cast<long long>(moment);
    const long long minutes = (offset < 0 ? -offset : offset) / 60;
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02lld:%02lld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string(text, length) + zone;
}


bool ParseLocalIso8601(std::string_view text, LocalTimeStamp& stamp)
{
    // 2026-12-17T14:31:40+03:00
    if (text.size() != 25)
        return false;
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || (text[19] != '+' && text[19] != '-') || text[22] != ':')
        return false;
    LocalTimeStamp s;
    int offsetHours = 0;
    int offsetMinutes = 0;
    if (!Digits(text, 0, 4, s.year) || !Digits(text, 5, 2, s.month) || !Digits(text, 8, 2, s.day)
        || !Digits(text, 11, 2, s.hour) || !Digits(text, 14, 2, s.minute) || !Digits(text, 17, 2, s.second)
        || !Digits(text, 20, 2, offsetHours) || !Digits(text, 23, 2, offsetMinutes))
        return false;
    if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > DaysInMonth(s.year, s.month) || s.hour > 23
        || s.minute > 59 || s.second > 60 || offsetMinutes > 59 || offsetHours * 60 + offsetMinutes > 18 * 60)
        return false;
    s.offsetMinutes = (offsetHours * 60 + offsetMinutes) * (text[19] == '-' ? -1 : 1);
    stamp = s;
    return true;
}

long long SecondsSinceEpoch(const LocalTimeStamp& stamp)
{
    const long long days = DaysFromCivil(stamp.year, static_cast<unsigned>(stamp.month), static_cast<unsigned>(stamp.day));
    return days * 86400 + stamp.hour * 3600 + stamp.minute * 60 + stamp.second - stamp.offsetMinutes * 60LL;
}

}
