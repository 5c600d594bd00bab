// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// Moments written as local time with their offset from UTC, in the extended ISO 8601 form
// "2026-12-17T14:31:40+03:00". The time zone and its rules come from the C library.

// The moment as local time of the process's time zone, with that zone's offset at the moment.
std::string LocalIso8601(std::time_t moment);

// A moment read back from that form.
struct LocalTimeStamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int offsetMinutes = 0; // east of UTC is positive
};

// True when the text is exactly of the form LocalIso8601 writes and names a real date and time
// (a leap second, 60, is allowed; an offset within ±18:00); then `stamp` is set.
bool ParseLocalIso8601(std::string_view text, LocalTimeStamp& stamp);

// The moment as seconds since the epoch, UTC, from its local time and offset.
long long SecondsSinceEpoch(const LocalTimeStamp& stamp);

}
