/*
 * Checks the exact text the number formatters produce for decimals, integers, doubles and strings.
 * Most tests walk a table of inputs and expected results and put the input into the failure
 * message. Input that is not a usable number must show as zero and leave a line in the log, which
 * LogCapture collects for as long as it is in scope.
 */
#include "ui/Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/LogCapture.h"

namespace {

// Spelled out as UTF-8 bytes, so the expected text does not depend on the encoding assumed for
// this source.
const std::string Rupee = "\xE2\x82\xB9";

// For literals known to parse, since it takes the value without checking for failure.
Decimal D(std::string_view text) { return Decimal::Parse(text).value(); }

struct Case {
    // A view is enough because the inputs are literals; `expected` owns its text because the rupee
    // cases are joined at run time.
    std::string_view input;
    std::string expected;
};

TEST(UtilitiesGetCoinsInWord, SuffixFollowsTheDigitsBeforeThePoint) {
    // The count of characters before the point picks the unit, and rounding comes afterwards: 4 or
    // 5 give K, 6 to 9 give M, 10 and 11 give B. So 99999 becomes 99.999 and shows as 100.00 K
    // without moving up to M, and 12345 becomes 12.345, a tie that goes to the even 12.34.
    const Case cases[] = {
        {"999", "999"},
        {"12.75", "12.75"},
        {"1000", "1 K"},
        {"1500", "1.5 K"},
        {"12345", "12.34 K"},
        {"99999", "100.00 K"},
        {"100000", "0.1 M"},
        {"1250000", "1.25 M"},
        {"9999999", "10.00 M"},
        {"999999999", "1000.00 M"},
        {"1000000000", "1 B"},
        {"-1000", "-1 K"},
        // Below four characters the text comes back unrounded.
        {"999.999", "999.999"},
        // The minus sign counts as a character.
        {"-999", "-1.00 K"},
        {"1250.50", "1.25 K"},
        {"12345678901", "12.35 B"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utilities::GetCoinsInWord(D(c.input)), c.expected) << c.input;
}

TEST(UtilitiesFormatAmount, RupeeSignAndAtMostTwoDecimals) {
    // Ties go to the even digit, so 12.345 drops to 12.34 while 12.355 rises to 12.36. Shorter
    // fractions are not padded, and 1250.50 keeps its zero.
    const Case cases[] = {
        {"250", Rupee + "250"},
        {"12.5", Rupee + "12.5"},
        {"12.345", Rupee + "12.34"},
        {"12.355", Rupee + "12.36"},
        {"0.125", Rupee + "0.12"},
        {"1234567", Rupee + "1234567"},
        {"0.135", Rupee + "0.14"},
        {"1250.50", Rupee + "1250.50"},
        {"-3.456", Rupee + "-3.46"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utilities::FormatAmount(D(c.input)), c.expected) << c.input;
        EXPECT_EQ(Utilities::FormatAmount(c.input), c.expected) << "text " << c.input;
    }
}

TEST(UtilitiesFormatAmount, TextOverloadReadsGroupedTextAndRefusesTheRest) {
    // Outer spaces and grouping commas are dropped before rounding, and the result is not grouped
    // again.
    EXPECT_EQ(Utilities::FormatAmount(std::string_view(" 1,234.567 ")), Rupee + "1234.57");
    for (std::string_view bad : {"", "abc", "1.5k", "12,5.0.1"}) {
        // A new capture for each input, so an earlier warning cannot satisfy this check.
        LogCapture log;
        EXPECT_EQ(Utilities::FormatAmount(bad), Rupee + "0") << bad;
        EXPECT_TRUE(log.Contains("not a number", LogLevel::Warning)) << bad;
    }
}

TEST(UtilitiesFormatScore, WholeNumbersGroupedByThrees) {
    EXPECT_EQ(Utilities::FormatScore(1234567), "1,234,567");
    EXPECT_EQ(Utilities::FormatScore(999), "999");
    EXPECT_EQ(Utilities::FormatScore(0), "0");
    EXPECT_EQ(Utilities::FormatScore(-1000), "-1,000");
    // This value has no positive counterpart in int64_t, so negating it before grouping would
    // overflow.
    EXPECT_EQ(Utilities::FormatScore(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(Utilities::FormatScore(std::string_view("2500")), "2,500");
    EXPECT_EQ(Utilities::FormatScore(std::string_view("1,000,000")), "1,000,000");

    // Fractions go to the nearest integer, ties to even.
    const struct {
        double input;
        std::string_view expected;
    } doubles[] = {{2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {1234.6, "1,235"}, {-0.4, "0"}, {1e15, "1,000,000,000,000,000"}};
    // -0.4 rounds to zero and must not keep its minus sign.
    for (const auto& c : doubles) EXPECT_EQ(Utilities::FormatScore(c.input), c.expected) << c.input;
    EXPECT_EQ(Utilities::FormatScore(D("2500.5")), "2,500");
    EXPECT_EQ(Utilities::FormatScore(D("2501.5")), "2,502");
    EXPECT_EQ(Utilities::FormatScore(std::string_view("2501.5")), "2,502");
}

TEST(UtilitiesFormatScore, NoNumberIsLoggedAndShowsZero) {
    LogCapture log;
    EXPECT_EQ(Utilities::FormatScore(std::nan("")), "0");
    // Finite, but above the int64_t maximum of about 9.22e18, so it is handled like a missing
    // number.
    EXPECT_EQ(Utilities::FormatScore(1e19), "0");
    EXPECT_EQ(Utilities::FormatScore(-std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(Utilities::FormatScore(std::string_view("lots")), "0");
    EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
