#pragma once
// Exact base-10 amount: a 96-bit coefficient, a sign and a scale of 0 to 28 decimals. The scale is
// part of the value's text (1.5 and 1.50 are equal but print differently) and is kept through
// parsing, printing and arithmetic.
//
// Overflow: the Add/Subtract/Multiply/Divide functions return none when the result does not fit
// (or on division by zero). The operators saturate at MaxValue()/MinValue() (division by zero gives
// zero) and write a warning line; chip amounts stay far below that range.
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;

    // Implicit like the integer conversions of the amounts it replaces.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Decimal(T value) {
        uint64_t magnitude = static_cast<uint64_t>(value);
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) {
                negative_ = true;
                magnitude = 0 - magnitude;
            }
        }
        low_ = magnitude;
    }

    // Strict JSON number text ("-12.50", "1.5e-2"); none for anything else or a value out of range.
    // More than 28 decimals are rounded to 28, ties to even.
    static std::optional<Decimal> Parse(std::string_view text);
    // Text as people type or print it: surrounding spaces, a sign, comma thousands separators and
    // a fraction ("  1,234.50 ", "+.5"); no exponent.
    static std::optional<Decimal> ParseLoose(std::string_view text);
    // The double taken to 15 significant digits, trailing zeros dropped; none for NaN, infinities
    // and magnitudes of 2^96 and above.
    static std::optional<Decimal> FromDouble(double value);

    static Decimal MaxValue();
    static Decimal MinValue();

    static std::optional<Decimal> Add(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> Subtract(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> Multiply(const Decimal& a, const Decimal& b);
    // An exact quotient carries the fewest decimals that hold it (1500 / 1000 = 1.5); an inexact one
    // is rounded, ties to even, to as many decimals (at most 28) as the 96-bit coefficient holds.
    static std::optional<Decimal> Divide(const Decimal& a, const Decimal& b);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    Decimal operator-() const { return Negate(); }
    Decimal Negate() const;

    // Lowers a scale above `decimals` to exactly `decimals`; a smaller scale is left as it is.
    Decimal Round(int decimals) const;  // ties to even
    Decimal RoundAwayFromZero(int decimals) const;

    int Scale() const { return scale_; }
    bool IsZero() const { return low_ == 0 && high_ == 0; }
    bool IsNegative() const { return negative_; }

    double ToDouble() const;
    // Truncates toward zero; none when the integer part does not fit.
    std::optional<int64_t> ToInt64() const;

    // Optional '-', the digits, and exactly Scale() decimals after a full stop; no grouping.
    std::string ToString() const;
    // As ToString, with the integer digits grouped by threes with commas.
    std::string ToGroupedString() const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }

private:
    static int Compare(const Decimal& a, const Decimal& b);
    static Decimal FromParts(unsigned __int128 coefficient, int scale, bool negative);
    static std::optional<Decimal> FromDigits(unsigned __int128 digits, int64_t exponent, bool sticky, bool negative);
    static std::optional<Decimal> AddSigned(const Decimal& a, const Decimal& b, bool negateB);
    unsigned __int128 Coefficient() const { return (static_cast<unsigned __int128>(high_) << 64) | low_; }
    Decimal RoundWith(int decimals, bool tiesAwayFromZero) const;

    uint64_t low_ = 0;
    uint32_t high_ = 0;
    uint8_t scale_ = 0;
    bool negative_ = false;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);
void PrintTo(const Decimal& value, std::ostream* out);
