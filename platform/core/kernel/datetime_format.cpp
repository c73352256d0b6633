// GetDateFormatEx and GetTimeFormatEx: pictures of the documented kind ("yyyy-MM-dd",
// "HH:mm:ss", text in single quotes) in English, whatever the locale name. Without a
// picture the host's conventions apply: "yyyy-MM-dd" for dates and the 24-hour "HH:mm:ss"
// for times.
#include <string>
#include <string_view>

#include "crt/crt.h"
#include "win32/api.h"

namespace {

// Last-error code that GetDateFormatEx sets when a caller passes both a picture and flags.
constexpr DWORD ERROR_INVALID_FLAGS_CODE = 1004;
constexpr DWORD kTimeNoMinutesOrSeconds = 0x00000001;
// Drops the 't' fields (AM/PM) together with the literal text in front of them.
constexpr DWORD kTimeNoTimeMarker = 0x00000004;
// Chooses the long picture "dddd, MMMM d, yyyy" when no picture is given.
constexpr DWORD kDateLongDate = 0x00000002;

// Index 0 is Sunday, matching DayOfWeek's 0-6 result; "ddd" takes the first three letters.
constexpr WStringView kDayNames[] = {WIDE("Sunday"), WIDE("Monday"), WIDE("Tuesday"), WIDE("Wednesday"),
                                             WIDE("Thursday"), WIDE("Friday"), WIDE("Saturday")};
// Indexed by wMonth - 1, so the month must be 1-12, which ValidDate ensures before FormatDate
// runs.
constexpr WStringView kMonthNames[] = {WIDE("January"), WIDE("February"), WIDE("March"), WIDE("April"),
                                               WIDE("May"), WIDE("June"), WIDE("July"), WIDE("August"),
                                               WIDE("September"), WIDE("October"), WIDE("November"), WIDE("December")};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1-12 or kDays is read out of range.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The day of the week from the date itself (Windows ignores wDayOfWeek here too).
int DayOfWeek(int year, int month, int day) {
    // One offset per month, January first, used with the shifted year below.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the previous year, so that year's leap day falls after
    // them.
    if (month < 3) year -= 1;
    // Worked case: year 2024, month 1, day 1 gives year 2023, then 2023 + 505 - 20 + 5 + 0 + 1 =
    // 2514, and 2514 % 7 = 1, Monday.
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// The day is checked against its month's length, so year 2023, month 2, day 29 fails; wDayOfWeek
// and the time fields are not checked.
bool ValidDate(const SYSTEMTIME& t) {
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

bool ValidTime(const SYSTEMTIME& t) {
    // WORD fields are unsigned, so only upper bounds are needed.
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

WString Number(int value, int minimumDigits) {
    // printf-style zero padding to at least minimumDigits, never cutting: (7, 2) gives "07" and
    // (2024, 2) gives "2024".
    WString digits = crt_wformat(WIDE("%0*d"), minimumDigits, value);
    return digits;
}

// Length of the run of equal characters starting at at, at least 1; the caller must keep at <
// picture.size().
std::size_t RunLength(WStringView picture, std::size_t at) {
    std::size_t n = 1;
    while (at + n < picture.size() && picture[at + n] == picture[at]) ++n;
    return n;
}

// Appends quoted text starting at picture[at] (a quote); returns the index after it. Two
// quotes in a row are one literal quote, inside quoted text or not.
std::size_t AppendQuoted(WStringView picture, std::size_t at, WString& out) {
    // A doubled quote outside quoted text is one literal quote.
    if (at + 1 < picture.size() && picture[at + 1] == WIDE('\'')) {
        out += WIDE('\'');
        return at + 2;
    }
    std::size_t i = at + 1;
    while (i < picture.size()) {
        if (picture[i] == WIDE('\'')) {
            if (i + 1 < picture.size() && picture[i + 1] == WIDE('\'')) {
                out += WIDE('\'');
                i += 2;
                continue;
            }
            // The closing quote is consumed and not copied.
            return i + 1;
        }
        out += picture[i++];
    }
    return i;  // an unclosed quote runs to the end
}

WString FormatDate(const SYSTEMTIME& t, WStringView picture) {
    WString out;
    for (std::size_t i = 0; i < picture.size();) {
        const WCHAR c = picture[i];
        if (c == WIDE('\'')) {
            i = AppendQuoted(picture, i, out);
            continue;
        }
        // The run length chooses the form: "d" 5, "dd" 05, "ddd" Fri, four or more gives the full
        // name.
        const std::size_t n = RunLength(picture, i);
        switch (c) {
            case WIDE('d'):
                if (n == 1) out += Number(t.wDay, 1);
                else if (n == 2) out += Number(t.wDay, 2);
                else if (n == 3) out += kDayNames[DayOfWeek(t.wYear, t.wMonth, t.wDay)].substr(0, 3);
                else out += kDayNames[DayOfWeek(t.wYear, t.wMonth, t.wDay)];
                break;
            case WIDE('M'):
                if (n == 1) out += Number(t.wMonth, 1);
                else if (n == 2) out += Number(t.wMonth, 2);
                else if (n == 3) out += kMonthNames[t.wMonth - 1].substr(0, 3);
                else out += kMonthNames[t.wMonth - 1];
                break;
            case WIDE('y'):
                // Two-digit years come from wYear % 100: 2005 gives "5" for "y" and "05" for "yy";
                // three or more y's print the full year.
                if (n == 1) out += Number(t.wYear % 100, 1);
                else if (n == 2) out += Number(t.wYear % 100, 2);
                else out += Number(t.wYear, 4);
                break;
            case WIDE('g'):
                // One "A.D." per run of g's, however long.
                out += WIDE("A.D.");
                break;
            default:
                // Any other character, with its whole run, is copied unchanged.
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

WString FormatTime(const SYSTEMTIME& t, WStringView picture, DWORD flags) {
    const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
    // Dropping the minutes drops the seconds too.
    const bool noSeconds = (flags & (TIME_NOSECONDS | kTimeNoMinutesOrSeconds)) != 0;
    const bool noMinutes = (flags & kTimeNoMinutesOrSeconds) != 0;
    const bool noMarker = (flags & kTimeNoTimeMarker) != 0;

    WString out;
    // afterLastField starts at 0, so dropping the first field also erases any literal text before
    // it.
    std::size_t afterLastField = 0;  // literal text since then belongs to the next field
    auto field = [&](const WString& text, bool dropped) {
        if (dropped) {
            // With TIME_NOSECONDS, "HH:mm:ss" yields "14:05:" before 's', and the resize back to 5
            // leaves "14:05".
            out.resize(afterLastField);  // the separator goes with the dropped field
        } else {
            out += text;
            afterLastField = out.size();
        }
    };
    for (std::size_t i = 0; i < picture.size();) {
        const WCHAR c = picture[i];
        if (c == WIDE('\'')) {
            i = AppendQuoted(picture, i, out);
            continue;
        }
        const std::size_t n = RunLength(picture, i);
        // Runs longer than two print like runs of two.
        const int digits = n >= 2 ? 2 : 1;
        switch (c) {
            case WIDE('h'): {
                // Hours 0 and 12 show as 12, hour 13 as 1.
                const int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
                // TIME_FORCE24HOURFORMAT makes 'h' print the 24-hour value.
                field(Number(force24 ? t.wHour : hour12, digits), false);
                break;
            }
            case WIDE('H'): field(Number(t.wHour, digits), false); break;
            case WIDE('m'): field(Number(t.wMinute, digits), noMinutes); break;
            case WIDE('s'): field(Number(t.wSecond, digits), noSeconds); break;
            case WIDE('t'): {
                const WString marker = t.wHour < 12 ? WIDE("AM") : WIDE("PM");
                // A single 't' prints only "A" or "P".
                field(n == 1 ? marker.substr(0, 1) : marker, noMarker);
                break;
            }
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

// The documented output rules: size 0 asks for the length; otherwise the text must fit
// with its terminator. Both count the terminator.
int Deliver(const WString& text, LPWSTR buffer, int size) {
    // The count includes the terminator: "2024-01-05" needs 11.
    const int needed = static_cast<int>(text.size()) + 1;
    // Size 0 only reports the length; the buffer may then be null and is not written.
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = WIDE('\0');
    return needed;
}

bool CheckBuffer(LPWSTR buffer, int size) {
    // A negative size, or a non-zero size with no buffer, is rejected before anything else is
    // checked.
    if (size < 0 || (size > 0 && buffer == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

// The locale name and the last argument are ignored; output is always English.
int GetDateFormatEx(LPCWSTR, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size,
                    LPCWSTR) {
    if (!CheckBuffer(buffer, size)) return 0;
    if (format != nullptr && flags != 0) {
        SetLastError(ERROR_INVALID_FLAGS_CODE);  // flags choose a picture; one was given
        return 0;
    }
    SYSTEMTIME t;
    if (time) {
        t = *time;
    } else {
        // Without a time, the current local time is formatted.
        GetLocalTime(&t);
    }
    if (!ValidDate(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WStringView picture =
        format ? WStringView(format) : ((flags & kDateLongDate) ? WIDE("dddd, MMMM d, yyyy") : WIDE("yyyy-MM-dd"));
    return Deliver(FormatDate(t, picture), buffer, size);
}

// Flags are not checked against format here; they reach FormatTime even with a caller's picture.
int GetTimeFormatEx(LPCWSTR, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size) {
    if (!CheckBuffer(buffer, size)) return 0;
    SYSTEMTIME t;
    if (time) {
        t = *time;
    } else {
        GetLocalTime(&t);
    }
    // Only the time fields are checked; the date fields are ignored.
    if (!ValidTime(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WStringView picture = format ? WStringView(format) : WIDE("HH:mm:ss");
    return Deliver(FormatTime(t, picture, flags), buffer, size);
}
