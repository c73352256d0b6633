// Date and time pictures, the output rules of the formatting calls, and critical sections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/wine.h"
#include "win32/api.h"

namespace {

// Wednesday 30 June 2021, 14:23:05.250
constexpr SYSTEMTIME kAfternoon{2021, 6, 0, 30, 14, 23, 5, 250};
// Saturday 1 January 2000, 00:07:09
constexpr SYSTEMTIME kMidnight{2000, 1, 0, 1, 0, 7, 9, 0};

// Formats the given date through the picture with the user's default locale into a 64-character
// buffer. Any result of 0 or less becomes the text "<failed>", so that case tables can expect a
// refusal as an ordinary string. Flags default to 0.
WString Date(const SYSTEMTIME& t, const WCHAR* picture, DWORD flags = 0) {
    WCHAR buffer[64];
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, &t, picture, buffer, 64, nullptr);
    return n > 0 ? WString(buffer) : WIDE("<failed>");
}

// Does the same for times. GetTimeFormatEx takes no calendar argument, so the call has one
// argument fewer than in Date.
WString Time(const SYSTEMTIME& t, const WCHAR* picture, DWORD flags = 0) {
    WCHAR buffer[64];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, flags, &t, picture, buffer, 64);
    return n > 0 ? WString(buffer) : WIDE("<failed>");
}

TEST(DateFormat, Pictures) {
    struct Case {
        SYSTEMTIME time;
        const WCHAR* picture;
        DWORD flags;
        WString expected;
    };
    // Each row formats one SYSTEMTIME through one picture. Quoted text is copied as written, and
    // two quotes inside quoted text write one quote. A quote left unclosed runs to the end of the
    // picture, so "'unclosed" gives "unclosed". The last row checks 29 February in a leap year.
    const std::vector<Case> cases = {
        {kAfternoon, WIDE("yyyy-MM-dd"), 0, WIDE("2021-06-30")},
        {kMidnight, WIDE("yyyy-MM-dd"), 0, WIDE("2000-01-01")},
        {kMidnight, WIDE("d/M/yy"), 0, WIDE("1/1/00")},
        {kAfternoon, WIDE("ddd dddd MMM MMMM"), 0, WIDE("Wed Wednesday Jun June")},
        {kMidnight, WIDE("dddd"), 0, WIDE("Saturday")},  // computed from the date, not wDayOfWeek
        {kAfternoon, WIDE("'Day' dd 'of' MMMM"), 0, WIDE("Day 30 of June")},
        {kAfternoon, WIDE("'It''s' yyyy"), 0, WIDE("It's 2021")},
        {kAfternoon, WIDE("'unclosed"), 0, WIDE("unclosed")},
        {SYSTEMTIME{2024, 2, 0, 29, 0, 0, 0, 0}, WIDE("yyyy-MM-dd"), 0, WIDE("2024-02-29")},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.time, c.picture, c.flags), c.expected);
}

TEST(DateFormat, TwoQuotesOutsideQuotedTextWriteOne) {
    // The message describes the other platform's result, so under that platform the test is
    // skipped and not failed.
    SKIP_UNDER_WINE("two quotes outside quoted text write nothing");
    EXPECT_EQ(Date(kAfternoon, WIDE("yyyy''MM")), WIDE("2021'06"));
}

TEST(TimeFormat, Pictures) {
    struct Case {
        SYSTEMTIME time;
        const WCHAR* picture;
        DWORD flags;
        WString expected;
    };
    // Rows cover the 12-hour forms as well as the flags. With h, hour 0 shows as 12, and a single
    // t writes only the first letter of the marker ("12:07 A"). TIME_FORCE24HOURFORMAT makes h
    // print 14. TIME_NOSECONDS drops ss together with the ':' before it, so "HH:mm:ss" gives
    // "14:23".
    const std::vector<Case> cases = {
        {kAfternoon, WIDE("HHmmss"), 0, WIDE("142305")},
        {kMidnight, WIDE("HHmmss"), 0, WIDE("000709")},
        {kAfternoon, WIDE("HH:mm:ss"), 0, WIDE("14:23:05")},
        {kAfternoon, WIDE("h:mm:ss tt"), 0, WIDE("2:23:05 PM")},
        {kMidnight, WIDE("hh:mm t"), 0, WIDE("12:07 A")},
        {kMidnight, WIDE("H:m:s"), 0, WIDE("0:7:9")},
        {kAfternoon, WIDE("h:mm"), TIME_FORCE24HOURFORMAT, WIDE("14:23")},
        {kAfternoon, WIDE("HH:mm:ss"), TIME_NOSECONDS, WIDE("14:23")},
        {kAfternoon, WIDE("HH 'h' mm"), 0, WIDE("14 h 23")},
    };
    for (const auto& c : cases) EXPECT_EQ(Time(c.time, c.picture, c.flags), c.expected);
}

TEST(DateTimeFormat, OutputRulesCountTheTerminator) {
    WCHAR buffer[32];
    // Size 0 asks for the size.
    EXPECT_EQ(GetDateFormatEx(nullptr, 0, &kAfternoon, WIDE("yyyy-MM-dd"), nullptr, 0, nullptr), 11);
    EXPECT_EQ(GetTimeFormatEx(nullptr, 0, &kAfternoon, WIDE("HHmmss"), nullptr, 0), 7);
    // Exactly enough, and one short.
    EXPECT_EQ(GetDateFormatEx(nullptr, 0, &kAfternoon, WIDE("yyyy-MM-dd"), buffer, 11, nullptr), 11);
    EXPECT_EQ(WString(buffer), WIDE("2021-06-30"));
    SetLastError(0);
    // A buffer of 10 has no room for the terminator, so the call writes nothing usable, returns 0
    // and sets ERROR_INSUFFICIENT_BUFFER. Clearing the last error first proves this call set it.
    EXPECT_EQ(GetDateFormatEx(nullptr, 0, &kAfternoon, WIDE("yyyy-MM-dd"), buffer, 10, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    EXPECT_EQ(GetTimeFormatEx(nullptr, 0, &kAfternoon, WIDE("HHmmss"), buffer, 6), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Broken arguments.
    SetLastError(0);
    // A null buffer together with a nonzero size is refused as an invalid parameter. A size of 0
    // would instead have asked for the length.
    EXPECT_EQ(GetTimeFormatEx(nullptr, 0, &kAfternoon, WIDE("HH"), nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(DateTimeFormat, InvalidTimesAreRefused) {
    // The rows are month 13, 31 April, day 0 and the year 1500. Each one is refused with
    // ERROR_INVALID_PARAMETER, and the message names the date that was wrongly accepted.
    const std::vector<SYSTEMTIME> badDates = {
        {2021, 13, 0, 1, 0, 0, 0, 0}, {2021, 4, 0, 31, 0, 0, 0, 0},
        {2021, 6, 0, 0, 0, 0, 0, 0},  {1500, 1, 0, 1, 0, 0, 0, 0},
    };
    for (const auto& t : badDates) {
        SetLastError(0);
        EXPECT_EQ(Date(t, WIDE("yyyy")), WIDE("<failed>")) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    const std::vector<SYSTEMTIME> badTimes = {
        {2021, 6, 0, 30, 24, 0, 0, 0}, {2021, 6, 0, 30, 0, 60, 0, 0}, {2021, 6, 0, 30, 0, 0, 60, 0}};
    // The rows are hour 24, minute 60 and second 60. Only the refusal is checked here, not the
    // error code.
    for (const auto& t : badTimes) EXPECT_EQ(Time(t, WIDE("HH")), WIDE("<failed>")) << t.wHour << ":" << t.wMinute;
}

TEST(DateTimeFormat, TheTwentyNinthOfFebruaryNeedsALeapYear) {
    SKIP_UNDER_WINE("the day is checked against the month's 29 days of a leap year only");
    SetLastError(0);
    // 2021 is no leap year, so day 29 of February is refused. The same day in 2024 is accepted.
    EXPECT_EQ(Date(SYSTEMTIME{2021, 2, 0, 29, 0, 0, 0, 0}, WIDE("yyyy")), WIDE("<failed>"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Date(SYSTEMTIME{2024, 2, 0, 29, 0, 0, 0, 0}, WIDE("yyyy")), WIDE("2024"));
}

TEST(DateTimeFormat, NullTimeIsNow) {
    // Retried so that a change of day between the two readings cannot fail the test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SYSTEMTIME before;
        GetLocalTime(&before);
        WCHAR now[16];
        // A null SYSTEMTIME formats the current local time. The 11 again counts the terminator.
        ASSERT_EQ(GetDateFormatEx(nullptr, 0, nullptr, WIDE("yyyy-MM-dd"), now, 16, nullptr), 11);
        SYSTEMTIME after;
        GetLocalTime(&after);
        // If the day changed between the two readings, the formatted text could match either of
        // them, so the test reads both again.
        if (before.wDay != after.wDay) continue;
        EXPECT_EQ(WString(now), Date(after, WIDE("yyyy-MM-dd")));
        EXPECT_GE(after.wYear, 2024);
        EXPECT_LT(after.wMilliseconds, 1000);
        return;
    }
    FAIL() << "the date kept changing";
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // the same thread again: no deadlock

    std::atomic<bool> otherInside{false};
    // This thread must block in EnterCriticalSection while the main thread still holds the
    // section.
    std::thread other([&] {
        EnterCriticalSection(&section);
        otherInside = true;
        LeaveCriticalSection(&section);
    });
    // The 50 ms gives the other thread time to run. Had it got in, the flag would already be true.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherInside.load());
    // The first leave only undoes the second enter. Ownership stays with this thread, so the other
    // thread must still be waiting.
    LeaveCriticalSection(&section);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherInside.load());  // still held once
    LeaveCriticalSection(&section);
    // Only after the second leave can the other thread enter. join waits until it has set the flag
    // and left.
    other.join();
    EXPECT_TRUE(otherInside.load());

    // The section is deleted only after join, once no thread can still be inside or waiting on it.
    DeleteCriticalSection(&section);
}

}  // namespace
