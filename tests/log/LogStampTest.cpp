// SPDX-License-Identifier: MIT
// The log's time stamp as both windows write it: 24-hour clock, two digits each, then a tab.
#include "LogStamp.h"

#include <gtest/gtest.h>

TEST(LogStamp, TwentyFourHourClockWithLeadingZerosAndATab) {
    struct Case {
        int hour, minute, second;
        const wchar_t* stamp;
    };
    for (const Case& c : {Case{9, 5, 7, L"09:05:07\t"}, Case{21, 30, 0, L"21:30:00\t"},
                          Case{0, 0, 0, L"00:00:00\t"}, Case{23, 59, 59, L"23:59:59\t"}}) {
        std::tm local{};
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        EXPECT_EQ(FormatLogStamp(local), c.stamp);
    }
    EXPECT_EQ(LogStamp().size(), 9u);
}
