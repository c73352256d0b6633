// What the layer chooses where Windows leaves it to the machine or keeps it hidden: the
// locale's default date and time pictures, and a deleted critical section's lock.
#include <gtest/gtest.h>

#include "win32/api.h"

namespace {

// The layer's machine has the ISO date and a 24-hour clock as its locale's defaults.
TEST(DateTimeLayer, DefaultPicturesAreIsoDateAnd24HourTime) {
    const SYSTEMTIME afternoon{2021, 6, 0, 30, 14, 23, 5, 250};
    const SYSTEMTIME midnight{2000, 1, 0, 1, 0, 7, 9, 0};
    struct Case {
        bool date;
        SYSTEMTIME time;
        DWORD flags;
        WString expected;
    };
    const Case cases[] = {
        {true, afternoon, 0, WIDE("2021-06-30")},
        {false, afternoon, TIME_FORCE24HOURFORMAT, WIDE("14:23:05")},
        {false, midnight, TIME_FORCE24HOURFORMAT, WIDE("00:07:09")},
        {false, afternoon, 0, WIDE("14:23:05")},
    };
    for (const Case& c : cases) {
        WCHAR buffer[64];
        const int n = c.date ? GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, c.flags, &c.time, nullptr, buffer, 64, nullptr)
                             : GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, c.flags, &c.time, nullptr, buffer, 64);
        EXPECT_EQ(n > 0 ? WString(buffer) : WIDE("<failed>"), c.expected);
    }
}

TEST(CriticalSectionLayer, DeleteLeavesNoLockBehind) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    ASSERT_NE(section.impl, nullptr);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
    EXPECT_EQ(section.impl, nullptr);
    DeleteCriticalSection(&section);  // a second delete finds nothing to free
}

}  // namespace
