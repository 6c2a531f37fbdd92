/*
 * Reads a date text strictly from left to right with one shared position, which the helpers
 * advance on success. A wrong character, a short field or text left over at the end gives no
 * value. The fields are range-checked after the whole text is read, then turned into a day count
 * and finally into microseconds.
 */
#include "lobby/ServerDate.h"

namespace {
// Reads exactly `digits` decimal digits at `at`, moving past them.
bool Number(std::string_view text, size_t& at, size_t digits, int& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    at += digits;
    return true;
}

bool Expect(std::string_view text, size_t& at, char wanted) {
    if (at >= text.size() || text[at] != wanted) return false;
    ++at;
    return true;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of its year and needs no
    // special case; January and February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in 400 years. For 1970-01-01 the year becomes 1969, era 4, day
    // of era 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}
}  // namespace

std::optional<int64_t> ServerDate::Parse(std::string_view text) {
    size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Number(text, at, 4, year) || !Expect(text, at, '-') || !Number(text, at, 2, month) ||
        !Expect(text, at, '-') || !Number(text, at, 2, day))
        return std::nullopt;
    if (at >= text.size() || (text[at] != ' ' && text[at] != 'T')) return std::nullopt;
    ++at;
    if (!Number(text, at, 2, hour) || !Expect(text, at, ':') || !Number(text, at, 2, minute) ||
        !Expect(text, at, ':') || !Number(text, at, 2, second))
        return std::nullopt;
    int64_t fractionMicros = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int64_t scale = 100'000;
        const size_t first = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            // ".25" gives 2 * 100000 + 5 * 10000 = 250000. From the seventh digit on the scale is
            // 0, so further digits are accepted but add nothing.
            fractionMicros += (text[at] - '0') * scale;
            scale /= 10;
        }
        if (at == first) return std::nullopt;
    }
    if (at < text.size() && text[at] == 'Z') ++at;
    if (at != text.size()) return std::nullopt;
    // The month is checked before DaysInMonth, which uses it as an array index.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    const int64_t seconds = DaysFromCivil(year, month, day) * 86'400 + hour * 3'600 + minute * 60 + second;
    return seconds * 1'000'000 + fractionMicros;
}
