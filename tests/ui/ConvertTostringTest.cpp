/*
 * Checks the short text ConvertTostring makes of a Decimal: k from 1000, L from 100000, C from
 * 10000000 and A from 1000000000. The unit is chosen before rounding, so 99999 becomes 99.999
 * thousands and reads 100k, not 1L.
 */
#include "ui/ConvertTostring.h"

#include <gtest/gtest.h>

namespace {

TEST(ConvertTostring, IndianShortFormsAtEveryBound) {
    const struct {
        std::string_view value;
        std::string_view expected;
    } cases[] = {
        {"999", "999"},
        {"999.5", "999.5"},
        {"1000", "1k"},
        {"1240", "1.2k"},
        {"1250", "1.3k"},
        {"2000", "2k"},
        {"99999", "100k"},
        {"100000", "1L"},
        {"150000", "1.5L"},
        {"9999999", "100L"},
        {"10000000", "1C"},
        {"25000000", "2.5C"},
        {"999999999", "100C"},
        {"1000000000", "1A"},
        {"3000000000", "3A"},
        {"99999999999", "100A"},
        {"100000000000", ""},
        {"5000000000000", ""},
        // "0.#" rounds half away from zero and drops a trailing zero.
        {"1050", "1.1k"},
        {"1049", "1k"},
        {"1000.00", "1k"},
        {"999.99", "999.99"},
        // Negative amounts fall in the first row.
        {"-5000", "-5000"},
        {"-1.50", "-1.50"},
    };
    // Amounts are parsed from text because those below 1000 keep their decimals as written: -1.50
    // does not lose its zero.
    for (const auto& c : cases) EXPECT_EQ(ConvertTostring(Decimal::Parse(c.value).value()), c.expected) << c.value;
}

}  // namespace
