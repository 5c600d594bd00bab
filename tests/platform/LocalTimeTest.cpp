// SPDX-License-Identifier: GPL-3.0-or-later
// The times of a journal record in the local zone, with the zone set by the POSIX TZ variable.

#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace platform;

TEST(LocalTime, LocalTimeCarriesTheOffsetOfItsZone)
{
    struct Case {
        const char* zone;
        std::time_t moment;
        const char* text;
    };
    // 2026-12-17 11:31:40 UTC, and a summer moment where daylight saving time moves the offset.
    const Case cases[] = {
        { "UTC0", 1797507100, "2026-12-17T11:31:40+00:00" },
        { "MSK-3", 1797507100, "2026-12-17T14:31:40+03:00" },
        { "EST5EDT,M3.2.0,M11.1.0", 1797507100, "2026-12-17T06:31:40-05:00" },
        { "EST5EDT,M3.2.0,M11.1.0", 1781955100, "2026-06-20T07:31:40-04:00" },
        { "IST-5:30", 1797507100, "2026-12-17T17:01:40+05:30" },
    };
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    for (const Case& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        const std::string text = LocalIso8601(c.moment);
        EXPECT_EQ(text, c.text) << c.zone;
        LocalTimeStamp stamp;
        ASSERT_TRUE(ParseLocalIso8601(text, stamp)) << text;
        EXPECT_EQ(SecondsSinceEpoch(stamp), c.moment) << text;
    }
    if (saved)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
