/*
 * Checks a decimal type that holds up to 28 decimals and remembers its scale, so that 1.5 and 1.50
 * are equal but print differently. Most tests walk a table of texts: inputs are parsed, one
 * operation is applied and the result is compared as printed text, because comparing values would
 * hide a wrong scale. Parsing and the named arithmetic functions return nothing when a result does
 * not fit, whereas the operators clamp to the nearest bound and log a warning.
 */
#include "engine/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "tests/support/LogCapture.h"

namespace {

// Meant for inputs that must parse. A bad one is reported as a failure and becomes zero, so the
// test goes on without reading an empty optional.
Decimal D(std::string_view text) {
    auto value = Decimal::Parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal{});
}

// The largest value, 2^96 - 1, with 29 digits. It lives as long as the program, so the string
// views in the tables below may point into it.
const std::string Max = "79228162514264337593543950335";

struct TextCase {
    std::string_view input;
    std::string_view expected;  // empty: refused
};

// An exponent moves the scale: 1.5e-2 goes from one decimal to three (0.015), 150e-2 gets two
// (1.50) and 0.1e1 ends with none (1). Rounding looks at all the digits given: 2.5 units of the
// 28th decimal tie to 2, but a further 1 behind the 5 makes it 3. The range is checked after
// rounding, so the maximum plus .4999 fits while the maximum plus .5 would tie up to the even 336
// and is refused.
TEST(DecimalParse, StrictJsonNumbersKeepTheirScale) {
    const TextCase cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"0.00", "0.00"},
        {"-0.00", "0.00"},
        {"1250.50", "1250.50"},
        {"-12.5", "-12.5"},
        {"1e3", "1000"},
        {"1E+3", "1000"},
        {"1.5e-2", "0.015"},
        {"150e-2", "1.50"},
        {"0.1e1", "1"},
        {"0e9999999999", "0"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335"},
        // Beyond 28 decimals: rounded, ties to even.
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000250001", "0.0000000000000000000000000003"},
        {"1e-40", "0.0000000000000000000000000000"},
        {"1.00000000000000000000000000005", "1.0000000000000000000000000000"},
        {"79228162514264337593543950334.5", "79228162514264337593543950334"},
        {"79228162514264337593543950335.4999999999999999999999999999999", "79228162514264337593543950335"},
        {"", ""},
        {"-", ""},
        {"+1", ""},
        {"01.50", ""},
        {"00", ""},
        {"1.50x", ""},
        {"1.", ""},
        {".5", ""},
        {"1e", ""},
        {"1e+", ""},
        {" 1", ""},
        {"1 ", ""},
        {"1,000", ""},
        {"NaN", ""},
        {"79228162514264337593543950336", ""},
        {"79228162514264337593543950335.5", ""},
        {"1e29", ""},
        {"1e999999999999999", ""},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::Parse(c.input);
        if (c.expected.empty()) {
            // When a text is accepted by mistake, the message shows the value it gave.
            EXPECT_FALSE(value.has_value()) << '"' << c.input << "\" gave " << value.value_or(0);
        } else {
            // ASSERT rather than EXPECT, because the next line reads through the optional.
            ASSERT_TRUE(value.has_value()) << c.input;
            EXPECT_EQ(value->ToString(), c.expected) << c.input;
        }
    }
}

// Unlike the strict form this accepts outer white space, a plus sign, leading zeros and a point
// with digits on one side only, but no exponent. A comma needs a digit on both sides, so "1,",
// "1,,000" and "1,.5" are refused.
TEST(DecimalParse, LooseTextAsPeopleWriteIt) {
    const TextCase cases[] = {
        {"250", "250"},
        {"  1,234.50 ", "1234.50"},
        {"1,234,567", "1234567"},
        {"+7", "7"},
        {"-0.125", "-0.125"},
        {".5", "0.5"},
        {"5.", "5"},
        {"\t12\n", "12"},
        {"007", "7"},
        {"", ""},
        {"   ", ""},
        {"-", ""},
        {".", ""},
        {",100", ""},
        {"1,,000", ""},
        {"1,", ""},
        {"1,.5", ""},
        {"1.5k", ""},
        {"1e3", ""},
        {"1 000", ""},
        {"₹250", ""},
        {"1.2.3", ""},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::ParseLoose(c.input);
        if (c.expected.empty()) {
            EXPECT_FALSE(value.has_value()) << '"' << c.input << "\" gave " << value.value_or(0);
        } else {
            ASSERT_TRUE(value.has_value()) << c.input;
            EXPECT_EQ(value->ToString(), c.expected) << c.input;
        }
    }
}

// Fifteen digits hide the binary noise of a double: 0.1 + 0.2 is stored as about
// 0.30000000000000004 and comes out as 0.3. The price is that 123456789012345678 loses its last
// digits and becomes 123456789012346000. A value too small to show, such as 1e-30, gives a plain 0
// without decimals.
TEST(DecimalConvert, FromDoubleTakesFifteenSignificantDigits) {
    const struct {
        double input;
        std::string_view expected;
    } cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1.5, "1.5"},
        {100.0, "100"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {1e-30, "0"},
        {-0.0, "0"},
        {0.9995, "0.9995"},
    };
    for (const auto& c : cases) {
        const auto value = Decimal::FromDouble(c.input);
        ASSERT_TRUE(value.has_value()) << c.input;
        EXPECT_EQ(value->ToString(), c.expected) << c.input;
    }
    EXPECT_FALSE(Decimal::FromDouble(std::nan("")).has_value());
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(Decimal::FromDouble(1e29).has_value());
}

TEST(DecimalConvert, IntegersDoublesAndTruncation) {
    // The magnitude of this value, 2^63, has no positive int64_t, so the constructor cannot simply
    // negate its argument.
    EXPECT_EQ(Decimal(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal(-5).ToString(), "-5");

    EXPECT_EQ(D("12.99").ToInt64(), 12);
    EXPECT_EQ(D("-12.99").ToInt64(), -12);
    // The fraction is cut off before the range is checked, so .9 above the largest int64_t still
    // converts, while one whole unit more does not.
    EXPECT_EQ(D("9223372036854775807.9").ToInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(D("-9223372036854775808").ToInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(D("9223372036854775808").ToInt64().has_value());
    EXPECT_FALSE(D("-9223372036854775809").ToInt64().has_value());

    EXPECT_EQ(D("1250.50").ToDouble(), 1250.5);
    EXPECT_EQ(D("-0.1").ToDouble(), -0.1);
    EXPECT_EQ(D("0.1000000000000000000000000001").ToDouble(), 0.1);
    // Doubles are compared exactly here, so the conversion must give the nearest double, the same
    // one the compiler picks for the literal.
    EXPECT_EQ(D(Max).ToDouble(), 79228162514264337593543950335.0);
}

TEST(DecimalPrint, PlainAndGroupedText) {
    EXPECT_EQ(Decimal().ToString(), "0");
    EXPECT_EQ(D("0.001").ToString(), "0.001");
    // Rounding to zero drops the minus sign but keeps the two decimals.
    EXPECT_EQ(D("-0.001").Round(2).ToString(), "0.00");
    EXPECT_FALSE(D("-0.001").Round(2).IsNegative());
    EXPECT_EQ(D(Max).ToGroupedString(), "79,228,162,514,264,337,593,543,950,335");
    // Commas go into the whole part only; the digits after the point stay ungrouped.
    EXPECT_EQ(D("-1234567.891").ToGroupedString(), "-1,234,567.891");
    EXPECT_EQ(D("123").ToGroupedString(), "123");
    EXPECT_EQ(D("0.5").ToGroupedString(), "0.5");
    std::ostringstream out;
    out << D("1.50");
    EXPECT_EQ(out.str(), "1.50");
}

struct ArithmeticCase {
    std::string_view left;
    char op;
    std::string_view right;
    std::string_view expected;  // empty: none (overflow or division by zero)
};

// Sums keep the larger scale (1.50 + 1 = 2.50) and products add the scales (0.5 * 2 = 1.0), while
// quotients drop trailing zeros (1.50 / 0.5 = 3). Decimals are given up when the digits no longer
// fit: 100 / 3 gets 27 instead of 28, and Max - 0.5 is rounded to a whole number, the even 334 at
// its end.
TEST(DecimalArithmetic, ScaleFollowsTheOperation) {
    const ArithmeticCase cases[] = {
        {"1.50", '+', "1", "2.50"},
        {"1.5", '-', "1.50", "0.00"},
        {"-1.25", '+', "0.25", "-1.00"},
        {"1", '-', "2.5", "-1.5"},
        {"0.5", '*', "2", "1.0"},
        {"1.25", '*', "-1.25", "-1.5625"},
        {"0.0000000000000001", '*', "0.0000000000000001", "0.0000000000000000000000000000"},
        {"0.00000000000001", '*', "0.000000000000015", "0.0000000000000000000000000002"},
        {"1500", '/', "1000", "1.5"},
        {"2000", '/', "1000", "2"},
        {"12345", '/', "1000", "12.345"},
        {"99999", '/', "1000", "99.999"},
        {"1250.50", '/', "1000", "1.2505"},
        {"1", '/', "8", "0.125"},
        {"-7", '/', "2", "-3.5"},
        {"1", '/', "0.5", "2"},
        {"1.50", '/', "0.5", "3"},
        {"3.1", '/', "3", "1.0333333333333333333333333333"},
        {"0", '/', "7", "0"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"10", '/', "3", "3.3333333333333333333333333333"},
        {"100", '/', "3", "33.333333333333333333333333333"},
        {"-2", '/', "3", "-0.6666666666666666666666666667"},
        {Max, '/', "1", Max},
        {Max, '-', "0.5", "79228162514264337593543950334"},
        {Max, '+', "0.4", Max},
        {Max, '+', "1", ""},
        {Max, '-', "-1", ""},
        {Max, '*', "2", ""},
        {Max, '*', "0.1", "7922816251426433759354395033.5"},
        {Max, '/', "0.1", ""},
        {"1", '/', "0", ""},
        {"0", '/', "0.00", ""},
    };
    for (const auto& c : cases) {
        const Decimal a = D(c.left), b = D(c.right);
        std::optional<Decimal> result;
        switch (c.op) {
            case '+': result = Decimal::Add(a, b); break;
            case '-': result = Decimal::Subtract(a, b); break;
            case '*': result = Decimal::Multiply(a, b); break;
            // The default branch is division, so a mistyped operator in the table would be divided
            // without notice.
            default: result = Decimal::Divide(a, b); break;
        }
        const std::string label = std::string(c.left) + ' ' + c.op + ' ' + std::string(c.right);
        if (c.expected.empty()) {
            EXPECT_FALSE(result.has_value()) << label << " gave " << result.value_or(0);
        } else {
            ASSERT_TRUE(result.has_value()) << label;
            EXPECT_EQ(result->ToString(), c.expected) << label;
        }
    }
}

TEST(DecimalArithmetic, OperatorsSaturateAndReportOverflow) {
    LogCapture log;
    EXPECT_EQ((D("1.50") + 1).ToString(), "2.50");
    // A result that fits must leave the log empty.
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(Decimal::MaxValue() + 1, Decimal::MaxValue());
    EXPECT_TRUE(log.Contains("overflow", LogLevel::Warning));
    log.Clear();
    EXPECT_EQ(Decimal::MinValue() * 2, Decimal::MinValue());
    // The sign of the true result picks the bound: a positive maximum times -2 clamps to the
    // minimum.
    EXPECT_EQ(Decimal::MaxValue() * -2, Decimal::MinValue());
    // Each overflow logs one line of its own.
    EXPECT_EQ(log.Lines().size(), 2u);
    log.Clear();
    // Division by zero gives 0, not a bound, and is logged as well.
    EXPECT_EQ((Decimal(5) / 0).ToString(), "0");
    EXPECT_TRUE(log.Contains("/ 0", LogLevel::Warning));
}

// The two modes differ only on exact ties: 12.345 gives 12.34 or 12.35, but 0.1251 lies above the
// half and gives 0.13 in both. Rounding never pads, so 1.5 to two decimals stays 1.5, while a
// carry keeps the requested scale: 99.999 becomes 100.00.
TEST(DecimalRound, ToEvenAndAwayFromZero) {
    const struct {
        std::string_view input;
        int decimals;
        std::string_view even;
        std::string_view away;
    } cases[] = {
        {"12.345", 2, "12.34", "12.35"},
        {"12.355", 2, "12.36", "12.36"},
        {"99.999", 2, "100.00", "100.00"},
        {"1.5", 2, "1.5", "1.5"},
        {"0.125", 2, "0.12", "0.13"},
        {"0.135", 2, "0.14", "0.14"},
        {"0.1251", 2, "0.13", "0.13"},
        {"2.5", 0, "2", "3"},
        {"-2.5", 0, "-2", "-3"},
        {"-1.25", 1, "-1.2", "-1.3"},
        {"1.24", 1, "1.2", "1.2"},
        {"7", 1, "7", "7"},
        {"0.0000000000000000000000000005", 0, "0", "0"},
        {"7922816251426433759354395033.5", 0, "7922816251426433759354395034", "7922816251426433759354395034"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.input).Round(c.decimals).ToString(), c.even) << c.input;
        EXPECT_EQ(D(c.input).RoundAwayFromZero(c.decimals).ToString(), c.away) << c.input;
    }
}

TEST(DecimalCompare, ValueNotScale) {
    EXPECT_EQ(D("1.5"), D("1.50"));
    EXPECT_EQ(D("0"), D("-0.00"));
    EXPECT_LT(D("1"), D("1.01"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_LT(D("-0.0001"), Decimal());
    EXPECT_GT(D(Max), D("0.0000000000000000000000000001"));
    // Both sides have the same 29 digits and differ only in scale. Bringing Max to 28 decimals
    // would need far more than 96 bits, so the comparison cannot rely on a common scale that fits
    // the type.
    EXPECT_GT(D(Max), D("7.9228162514264337593543950335"));
    EXPECT_LT(D("-" + Max), D("-7.9228162514264337593543950335"));
    EXPECT_TRUE(D("999.5") > 999);
    EXPECT_TRUE(1000 > D("999.99"));
    EXPECT_TRUE(D("0.00").IsZero());
    EXPECT_EQ(D("2.5").Negate().ToString(), "-2.5");
    EXPECT_EQ((-D("0.00")).ToString(), "0.00");
    // The trailing zero counts towards the scale.
    EXPECT_EQ(D("1.250").Scale(), 3);
}

}  // namespace
