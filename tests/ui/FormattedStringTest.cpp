/*
 * Checks the K, L and Cr short forms of FormattedString for doubles and 32-bit integers.
 * FromDouble rounds to one decimal while FromInt cuts the fraction off, so 99999 reads 100.0 K
 * from the first and 99 K from the second. Negative numbers are not shortened by either.
 */
#include "ui/FormattedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FormattedStringFromDouble, ShortFormsWithOneDecimalWhenFractional) {
    // The decimal shows whenever the unrounded quotient has a fraction: 2000 gives exactly 2 K,
    // but 99999 gives 99.999 and so 100.0 K. 999 stays plain while 999.5 already counts in
    // thousands, 0.9995 rounding to 1.0 K.
    const struct {
        double number;
        bool useCommas;
        std::string_view expected;
    } cases[] = {
        {1500, false, "1.5 K"},
        {2000, true, "2 K"},
        {999, false, "999"},
        {999.5, false, "1.0 K"},
        {99999, false, "100.0 K"},
        {100000, false, "1 L"},
        {9999999, false, "100.0 L"},
        {10000000, false, "1 Cr"},
        {5e13, true, "5,000,000 Cr"},
        {5e13, false, "5000000 Cr"},
        {123456789012.0, true, "12,345.7 Cr"},
        // Ties go away from zero on the 15-digit text of the double (1.45 is stored as 1.4499...).
        {1250, false, "1.3 K"},
        {1450, false, "1.5 K"},
        {12.25, false, "12.3"},
        {0.04, false, "0.0"},
        {-0.04, false, "0.0"},
        {-0.06, false, "-0.1"},
        {-1500, true, "-1,500"},
        {0, false, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormattedString::FromDouble(c.number, c.useCommas, true), c.expected) << c.number;
        // The last flag must not change the text, so each row runs with it both ways.
        EXPECT_EQ(FormattedString::FromDouble(c.number, c.useCommas, false), c.expected) << c.number << " useK";
    }
    // NaN compares false with any limit and gets no unit; infinity is above them all and ends up
    // in Cr.
    EXPECT_EQ(FormattedString::FromDouble(std::nan(""), false, false), "NaN");
    EXPECT_EQ(FormattedString::FromDouble(std::numeric_limits<double>::infinity(), false, false), "Infinity Cr");
}

TEST(FormattedStringFromInt, TruncatingShortForms) {
    // Whole division gives the figure: 149999 / 100000 is 1 L, and the largest value, 2147483647 /
    // 10000000, is 214 Cr.
    const struct {
        int32_t number;
        bool useCommas;
        std::string_view expected;
    } cases[] = {
        {1999, false, "1 K"},
        {149999, false, "1 L"},
        {250000, false, "2 L"},
        {999, false, "999"},
        {1000, false, "1 K"},
        {99999, false, "99 K"},
        {100000, false, "1 L"},
        {9999999, false, "99 L"},
        {10000000, false, "1 Cr"},
        {std::numeric_limits<int32_t>::max(), false, "214 Cr"},
        {-1234567, true, "-1,234,567"},
        {-1234567, false, "-1234567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormattedString::FromInt(c.number, c.useCommas, false), c.expected) << c.number;
        EXPECT_EQ(FormattedString::FromInt(c.number, c.useCommas, true), c.expected) << c.number << " useK";
    }
}

}  // namespace
