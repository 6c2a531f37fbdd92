/*
 * Shortens amounts to thousands, hundred thousands or ten millions and adds the suffix. FromDouble
 * chooses the unit and leaves the text to FixedText, which rounds on decimal digits instead of the
 * binary value. FromInt divides integers and so needs no rounding.
 */
#include "ui/FormattedString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/Decimal.h"

namespace {
// Puts a comma wherever a multiple of three digits remains: "1234567" gets them before i = 1 and i
// = 4, giving "1,234,567".
void AppendGrouped(std::string& out, std::string_view digits, bool grouped) {
    for (size_t i = 0; i < digits.size(); ++i) {
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
}

// .NET's fixed-point formats of a double: its first 15 significant digits, rounded half away from
// zero to `decimals` places.
std::string FixedText(double value, int decimals, bool grouped) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char scientific[32];
    // One digit, the point and 14 more digits put the 'e' at index 16 and the exponent's sign at
    // 17. The sign of the value is left out here and added back after rounding.
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                    std::chars_format::scientific, 14)
                          .ptr;
    std::string digits(1, scientific[0]);
    digits.append(scientific + 2, 14);
    int exponent = 0;
    // std::from_chars accepts a minus but not a plus, so the plus is stepped over.
    std::from_chars(scientific + 17 + (scientific[17] == '+' ? 1 : 0), end, exponent);
    // The value is 0.<digits> * 10^integerCount.
    int integerCount = exponent + 1;
    // The number of digits that survive: 12.345 to one decimal has integerCount 2, so 3 digits
    // stay and the 4 after them decides the rounding.
    const int keep = integerCount + decimals;
    // Too small to round up to the last place: 0.004 to one decimal gives keep = -1. The new
    // integerCount makes the code below write only zeros, "0.0".
    if (keep < 0) {
        digits.clear();
        integerCount = -decimals;
    } else if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (roundUp) {
            size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            // The carry ran past the first digit: 9.96 to one decimal goes from "99" to "00" to
            // "100", with one more integer digit, "10.0". With no digits kept, 0.07 becomes "0.1"
            // the same way.
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++integerCount;
            } else {
                ++digits[i - 1];
            }
        }
    } else {
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
    }

    std::string text;
    // A negative value that rounds to zero loses its sign: -0.04 to one decimal is "0.0".
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos) text.push_back('-');
    if (integerCount > 0) {
        AppendGrouped(text, std::string_view(digits).substr(0, static_cast<size_t>(integerCount)), grouped);
    } else {
        text.push_back('0');
    }
    if (decimals > 0) {
        text.push_back('.');
        if (integerCount < 0) text.append(static_cast<size_t>(-integerCount), '0');
        text.append(digits, static_cast<size_t>(std::max(integerCount, 0)));
    }
    return text;
}
}  // namespace

std::string FormattedString::FromDouble(double number, bool useCommas, [[maybe_unused]] bool useK) {
    double shown = number;
    std::string_view suffix;
    // Negative amounts match no branch and stay unshortened.
    if (number > 999 && number <= 99999) {
        shown = number / 1000;
        suffix = " K";
    } else if (number > 99999 && number <= 9999999) {
        shown = number / 100000;
        suffix = " L";
    } else if (number > 9999999) {
        shown = number / 10000000;
        suffix = " Cr";
    }
    // Tested before rounding, so 2000 gives "2 K" but 2040 gives "2.0 K".
    const bool fractional = shown != std::trunc(shown);
    std::string text = FixedText(shown, fractional ? 1 : 0, useCommas);
    text.append(suffix);
    return text;
}

std::string FormattedString::FromInt(int32_t number, bool useCommas, [[maybe_unused]] bool useK) {
    int32_t shown = number;
    std::string_view suffix;
    if (number >= 1000 && number <= 99999) {
        shown = number / 1000;
        suffix = " K";
    } else if (number >= 100000 && number <= 9999999) {
        shown = number / 100000;
        suffix = " L";
    } else if (number >= 10000000) {
        shown = number / 10000000;
        suffix = " Cr";
    }
    std::string text = useCommas ? Decimal(shown).ToGroupedString() : std::to_string(shown);
    text.append(suffix);
    return text;
}
