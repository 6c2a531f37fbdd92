/*
 * Turns seconds since 1970 into text by splitting them into UTC calendar fields and printing those
 * in one of two fixed layouts.
 */
#include "backend/BackendTime.h"

#include <cstdio>
#include <ctime>

namespace {
// gmtime_r fills the caller's own struct, so concurrent calls do not share a buffer as they would
// with gmtime.
std::tm Utc(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts;
}
}  // namespace

std::string BackendTime::DateText(int64_t seconds) {
    const std::tm t = Utc(seconds);
    char text[80];
    // tm counts years from 1900 and months from 0: for November 2023 it holds 123 and 10, printed
    // as 2023 and 11.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string BackendTime::MailDate(int64_t seconds) {
    // English names whatever the locale: the header's grammar fixes them.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm t = Utc(seconds);
    char text[96];
    // tm_wday starts at 0 for Sunday and tm_mon at 0 for January, so both index the name tables
    // without an offset.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[t.tm_wday], t.tm_mday,
                  kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}
