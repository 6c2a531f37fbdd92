/*
 * A value is a whole coefficient below 2^96 over a power of ten, and the arithmetic works on that
 * integer in 128 or 256 bits before rounding it back into range. Text and doubles become digits
 * with an exponent and pass through FromDigits, sums and products pass through FitWide, and Divide
 * makes its own digits. These paths end in FromParts, which checks no range, so its callers must
 * hand it a coefficient below 2^96 and a scale of 0 to 28. A result that cannot fit is returned as
 * none, which the operators turn into a logged substitute.
 */
#include "engine/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "engine/Log.h"

namespace {
using U128 = unsigned __int128;

// The first value that no longer fits a coefficient; valid ones are strictly below it.
constexpr U128 Limit96 = static_cast<U128>(1) << 96;
constexpr U128 MaxU128 = ~static_cast<U128>(0);
// 10^38 is the largest power of ten below 2^128.
constexpr int MaxPower = 38;

// Entry n is 10^n. The table ends at 10^38, so an exponent that comes from input must be bounded
// before it is used as an index.
constexpr std::array<U128, MaxPower + 1> MakePowers() {
    std::array<U128, MaxPower + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= MaxPower; ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}
constexpr auto Pow10 = MakePowers();

enum class Tie { ToEven, AwayFromZero };

// Sees magnitudes only, so negative numbers round as mirror images of positive ones. Under ToEven
// 2.5 gives 2 and 3.5 gives 4; under AwayFromZero they give 3 and 4.
bool RoundsUp(bool aboveHalf, bool exactlyHalf, bool odd, Tie tie) {
    return aboveHalf || (exactlyHalf && (tie == Tie::AwayFromZero || odd));
}

// Drops the `count` lowest decimal digits of `value` with rounding; `sticky` means nonzero digits
// below `value` were dropped before.
U128 DropDigits(U128 value, int64_t count, bool sticky, Tie tie) {
    if (count <= 0) return value;
    if (count > MaxPower) return 0;  // value < 10^38 is below half of 10^39
    const U128 power = Pow10[count];
    const U128 quotient = value / power;
    const U128 rest = value % power;
    const U128 half = power / 2;
    // With sticky set, a rest of exactly half really stands for slightly more than half, so it is
    // no tie. Dropping one digit of 25 to even gives 2, but gives 3 when nonzero digits had
    // followed the 25.
    const bool up = RoundsUp(rest > half || (rest == half && sticky), rest == half && !sticky, (quotient & 1) != 0, tie);
    return quotient + (up ? 1 : 0);
}

// Unsigned 256-bit scratch number for aligned sums and full products before they are rounded back
// into 96 bits. Little-endian 64-bit limbs.
struct Wide {
    std::array<uint64_t, 4> limb{};

    static Wide From(U128 value) {
        Wide w;
        w.limb[0] = static_cast<uint64_t>(value);
        w.limb[1] = static_cast<uint64_t>(value >> 64);
        return w;
    }
    bool FitsIn96() const { return limb[3] == 0 && limb[2] == 0 && (limb[1] >> 32) == 0; }
    U128 Low128() const { return (static_cast<U128>(limb[1]) << 64) | limb[0]; }

    // A carry out of the top limb is lost, so the product must stay below 2^256. The largest use
    // here, a 96-bit coefficient times 10^28, stays below 2^190.
    void MulSmall(uint64_t factor) {
        U128 carry = 0;
        for (auto& part : limb) {
            const U128 product = static_cast<U128>(part) * factor + carry;
            part = static_cast<uint64_t>(product);
            carry = product >> 64;
        }
    }
    void MulPow10(int count) {
        while (count > 0) {
            // 10^19 is the largest power of ten that fits in 64 bits, so bigger factors are
            // applied in steps.
            const int step = std::min(count, 19);
            MulSmall(static_cast<uint64_t>(Pow10[step]));
            count -= step;
        }
    }
    // Long division in place, from the highest limb down, returning the remainder. The running
    // rest is below the divisor, so each partial quotient fits its 64-bit limb.
    uint64_t DivSmall(uint64_t divisor) {
        U128 rest = 0;
        for (int i = 3; i >= 0; --i) {
            const U128 current = (rest << 64) | limb[i];
            limb[i] = static_cast<uint64_t>(current / divisor);
            rest = current % divisor;
        }
        return static_cast<uint64_t>(rest);
    }
    void AddOne() {
        for (auto& part : limb) {
            // A limb that wraps to 0 passes the carry on; the first one that does not wrap ends
            // it.
            if (++part != 0) break;
        }
    }
    static Wide Sum(const Wide& a, const Wide& b) {
        Wide r;
        uint64_t carry = 0;
        for (int i = 0; i < 4; ++i) {
            const U128 s = static_cast<U128>(a.limb[i]) + b.limb[i] + carry;
            r.limb[i] = static_cast<uint64_t>(s);
            carry = static_cast<uint64_t>(s >> 64);
        }
        return r;
    }
    // a - b for a >= b.
    static Wide Difference(const Wide& a, const Wide& b) {
        Wide r;
        uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const uint64_t subtrahend = b.limb[i] + borrow;
            // The first test catches a limb of all ones plus a borrow wrapping to 0. The amount to
            // take off is then 2^64, which leaves this limb of a unchanged but must still borrow
            // from the next.
            borrow = (subtrahend < borrow || a.limb[i] < subtrahend) ? 1 : 0;
            r.limb[i] = a.limb[i] - subtrahend;
        }
        return r;
    }
    static int Compare(const Wide& a, const Wide& b) {
        for (int i = 3; i >= 0; --i) {
            if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
        }
        return 0;
    }
    static Wide Product(U128 a, U128 b) {
        const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
        const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
        Wide r;
        const U128 p00 = static_cast<U128>(a0) * b0;
        const U128 p01 = static_cast<U128>(a0) * b1;
        const U128 p10 = static_cast<U128>(a1) * b0;
        const U128 p11 = static_cast<U128>(a1) * b1;
        r.limb[0] = static_cast<uint64_t>(p00);
        // Three values below 2^64 are added here, so the 128-bit sum cannot overflow, and its
        // upper half carries into the next limb.
        const U128 middle = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
        r.limb[1] = static_cast<uint64_t>(middle);
        const U128 upper = (middle >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
        r.limb[2] = static_cast<uint64_t>(upper);
        r.limb[3] = static_cast<uint64_t>((upper >> 64) + (p11 >> 64));
        return r;
    }

    // Drops the `count` lowest decimal digits, rounding ties to even.
    Wide Dropped(int count) const {
        // All dropped digits but the highest are removed first, remembering only whether any was
        // nonzero; the highest one then decides the rounding. Dropping 3 digits of 12500 leaves
        // 125, then a tie on 5 that keeps the even 12, while 12501 sets sticky and gives 13.
        Wide w = *this;
        if (count <= 0) return w;
        bool sticky = false;
        for (int rest = count - 1; rest > 0;) {
            const int step = std::min(rest, 19);
            // The division must run even when sticky is already true, because it also shortens w;
            // a short-circuiting || would skip it.
            sticky |= w.DivSmall(static_cast<uint64_t>(Pow10[step])) != 0;
            rest -= step;
        }
        const uint64_t digit = w.DivSmall(10);
        if (RoundsUp(digit > 5 || (digit == 5 && sticky), digit == 5 && !sticky, (w.limb[0] & 1) != 0, Tie::ToEven)) {
            w.AddOne();
        }
        return w;
    }
};

// Writes the decimal digits of `value` into `out` (room for 40), returning their count.
int WriteDigits(char* out, U128 value) {
    if (value <= std::numeric_limits<uint64_t>::max()) {
        return static_cast<int>(std::to_chars(out, out + 40, static_cast<uint64_t>(value)).ptr - out);
    }
    // A coefficient too long for 64 bits is printed in two parts. Below 2^96 the upper part is
    // under 10^10, so both parts fit in 64 bits.
    constexpr U128 split = Pow10[19];
    char* end = std::to_chars(out, out + 40, static_cast<uint64_t>(value / split)).ptr;
    char low[20];
    char* lowEnd = std::to_chars(low, low + 20, static_cast<uint64_t>(value % split)).ptr;
    const int lowCount = static_cast<int>(lowEnd - low);
    // The lower part has to fill 19 places, or 2 * 10^19 + 5 would print as 25.
    end = std::fill_n(end, 19 - lowCount, '0');
    end = std::copy(low, lowEnd, end);
    return static_cast<int>(end - out);
}

std::string FormatDecimal(U128 coefficient, int scale, bool negative, bool grouped) {
    char digits[48];
    int count = WriteDigits(digits, coefficient);
    if (count <= scale) {
        // Leading zeros so that one digit stands before the point.
        const int pad = scale + 1 - count;
        // The ranges overlap with the target further on, so the copy runs from the end.
        // Coefficient 5 at scale 3 becomes 0005 and prints as 0.005.
        std::copy_backward(digits, digits + count, digits + count + pad);
        std::fill_n(digits, pad, '0');
        count += pad;
    }
    const int integerCount = count - scale;
    std::string text;
    text.reserve(static_cast<size_t>(count) + 2 + (grouped ? static_cast<size_t>(integerCount / 3) : 0));
    if (negative) text.push_back('-');
    for (int i = 0; i < integerCount; ++i) {
        // A comma goes where a multiple of three integer digits is still to come: 1234567 gets one
        // before index 1 and one before index 4. The i > 0 test keeps 123456 from starting with a
        // comma.
        if (grouped && i > 0 && (integerCount - i) % 3 == 0) text.push_back(',');
        text.push_back(digits[i]);
    }
    if (scale > 0) {
        text.push_back('.');
        text.append(digits + integerCount, static_cast<size_t>(scale));
    }
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Collects the significant digits of a number text: up to 38 exactly, the rest counted.
struct DigitCollector {
    U128 digits = 0;
    int kept = 0;
    int64_t dropped = 0;
    bool sticky = false;

    void Push(char c) {
        const int digit = c - '0';
        if (kept < MaxPower) {
            digits = digits * 10 + static_cast<unsigned>(digit);
            // Leading zeros take none of the 38 places, so a small fraction keeps its significant
            // digits. Their position is not lost, because the caller counts fraction digits
            // itself.
            if (digits != 0) ++kept;
        } else {
            // A digit left out makes the number ten times larger than `digits` shows, so callers
            // add this count to the exponent.
            ++dropped;
            sticky |= digit != 0;
        }
    }
};

// Bounds the exponent while it is being read, so a long run of exponent digits cannot overflow
// int64_t.
constexpr int64_t ExponentCap = 1'000'000;
}  // namespace

Decimal Decimal::FromParts(U128 coefficient, int scale, bool negative) {
    Decimal d;
    d.low_ = static_cast<uint64_t>(coefficient);
    d.high_ = static_cast<uint32_t>(coefficient >> 64);
    d.scale_ = static_cast<uint8_t>(scale);
    // Zero is never stored as negative. Compare relies on this, since it orders values of
    // different sign without looking at the coefficient.
    d.negative_ = negative && coefficient != 0;
    return d;
}

// Builds digits * 10^exponent. With an exponent of zero or more the result must be exact at scale
// 0; a negative exponent becomes the scale, and decimals are given up until the coefficient fits.
std::optional<Decimal> Decimal::FromDigits(U128 digits, int64_t exponent, bool sticky, bool negative) {
    if (exponent >= 0) {
        if (digits == 0) return FromParts(0, 0, false);
        // The exponent is bounded before it indexes the table, and the limit is divided instead of
        // multiplying the digits, so nothing can wrap. No nonzero value is lost to the bound, as
        // 10^29 is already above 2^96.
        if (sticky || exponent > MaxScale || digits > (Limit96 - 1) / Pow10[exponent]) return std::nullopt;
        return FromParts(digits * Pow10[exponent], 0, negative);
    }
    const int64_t scale = -exponent;
    // Each try starts again from the original digits, so the value is rounded once and not step by
    // step. For 1e-30 the scale is 30, so 2 digits are dropped and the result is zero at scale 28.
    // Sticky input has 38 significant digits, which is above 2^96, so it cannot be accepted with a
    // drop of 0.
    for (int64_t drop = std::max<int64_t>(0, scale - MaxScale); drop <= scale; ++drop) {
        const U128 rounded = DropDigits(digits, drop, sticky, Tie::ToEven);
        if (rounded < Limit96) return FromParts(rounded, static_cast<int>(scale - drop), negative);
    }
    return std::nullopt;
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= n || !IsDigit(text[i])) return std::nullopt;
    DigitCollector collector;
    // A leading zero must stand alone: in 012 the scan stops at the 1, and the check for leftover
    // text refuses it.
    if (text[i] == '0') {
        ++i;
    } else {
        while (i < n && IsDigit(text[i])) collector.Push(text[i++]);
    }
    int64_t fractionDigits = 0;
    if (i < n && text[i] == '.') {
        ++i;
        const size_t start = i;
        while (i < n && IsDigit(text[i])) {
            collector.Push(text[i++]);
            ++fractionDigits;
        }
        if (i == start) return std::nullopt;
    }
    int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
        const size_t start = i;
        while (i < n && IsDigit(text[i])) exponent = std::min(exponent * 10 + (text[i++] - '0'), ExponentCap);
        if (i == start) return std::nullopt;
        if (exponentNegative) exponent = -exponent;
    }
    if (i != n) return std::nullopt;
    // For 12.50 the digits are 1250 and the exponent is -2, which keeps the trailing zero as scale
    // 2. For 1.5e-2 the digits are 15 and the exponent is -2 - 1 = -3, giving 0.015.
    return FromDigits(collector.digits, exponent - fractionDigits + collector.dropped, collector.sticky, negative);
}

// Commas need a digit on each side, but group sizes are not checked, so 1,2,3 reads as 123. Unlike
// Parse it also takes leading zeros and a bare point, as in 007, 5. and .5, provided there is at
// least one digit.
std::optional<Decimal> Decimal::ParseLoose(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    DigitCollector collector;
    size_t digitCount = 0;
    while (i < n && (IsDigit(text[i]) || text[i] == ',')) {
        if (text[i] == ',') {
            // A separator stands between two digits.
            if (digitCount == 0 || i + 1 >= n || !IsDigit(text[i + 1])) return std::nullopt;
        } else {
            collector.Push(text[i]);
            ++digitCount;
        }
        ++i;
    }
    int64_t fractionDigits = 0;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            collector.Push(text[i++]);
            ++fractionDigits;
            ++digitCount;
        }
    }
    if (i != n || digitCount == 0) return std::nullopt;
    return FromDigits(collector.digits, collector.dropped - fractionDigits, collector.sticky, negative);
}

std::optional<Decimal> Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return Decimal{};
    // 15 significant digits: "d.dddddddddddddde±x".
    char text[32];
    // With the sign removed the layout is fixed: one digit at index 0, fourteen more at 2 to 15,
    // the e at 16 and the exponent's sign at 17.
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
    U128 digits = static_cast<unsigned>(text[0] - '0');
    for (int i = 2; i < 16; ++i) digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so the plus is skipped.
    std::from_chars(text + 17 + (text[17] == '+' ? 1 : 0), result.ptr, exponent);
    // The digits were read without their point, which moves the exponent by 14. For 0.1 they are
    // 10^14 with exponent -1 - 14 = -15, and the loop below strips that to 1 at scale 1.
    auto decimal = FromDigits(digits, exponent - 14, false, value < 0);
    if (!decimal) return std::nullopt;
    U128 coefficient = decimal->Coefficient();
    int scale = decimal->scale_;
    while (scale > 0 && coefficient % 10 == 0) {
        coefficient /= 10;
        --scale;
    }
    return FromParts(coefficient, scale, value < 0);
}

Decimal Decimal::MaxValue() { return FromParts(Limit96 - 1, 0, false); }
Decimal Decimal::MinValue() { return FromParts(Limit96 - 1, 0, true); }

namespace {
// Rounds an exact wide magnitude into 96 bits, giving up decimals (ties to even) while it does not fit.
std::optional<std::pair<U128, int>> FitWide(const Wide& value, int scale) {
    // Starts at the first drop that brings the scale to 28 or less, since a product can have up to
    // 56 decimals. The fit is tested after rounding, because rounding up can itself reach 2^96.
    for (int drop = std::max(0, scale - Decimal::MaxScale); drop <= scale; ++drop) {
        const Wide rounded = value.Dropped(drop);
        if (rounded.FitsIn96()) return std::make_pair(rounded.Low128(), scale - drop);
    }
    return std::nullopt;
}
}  // namespace

std::optional<Decimal> Decimal::AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
    // Subtraction is addition with b's sign flipped, except that a zero b stays non-negative.
    const bool bNegative = b.negative_ != negateB && !b.IsZero();
    const int scale = std::max(a.scale_, b.scale_);
    // Both coefficients are brought to the larger scale before they are combined: 1.5 + 0.25
    // becomes 150 + 25 = 175 at scale 2.
    Wide left = Wide::From(a.Coefficient());
    left.MulPow10(scale - a.scale_);
    Wide right = Wide::From(b.Coefficient());
    right.MulPow10(scale - b.scale_);
    Wide magnitude;
    bool negative = a.negative_;
    if (a.negative_ == bNegative) {
        magnitude = Wide::Sum(left, right);
    } else if (Wide::Compare(left, right) >= 0) {
        magnitude = Wide::Difference(left, right);
    } else {
        // The larger magnitude comes first, as Difference requires, and gives the result its sign.
        magnitude = Wide::Difference(right, left);
        negative = bNegative;
    }
    const auto fitted = FitWide(magnitude, scale);
    if (!fitted) return std::nullopt;
    return FromParts(fitted->first, fitted->second, negative);
}

std::optional<Decimal> Decimal::Add(const Decimal& a, const Decimal& b) { return AddSigned(a, b, false); }

std::optional<Decimal> Decimal::Subtract(const Decimal& a, const Decimal& b) { return AddSigned(a, b, true); }

std::optional<Decimal> Decimal::Multiply(const Decimal& a, const Decimal& b) {
    // Scales add up under multiplication: 1.50 * 2.0 is 150 * 20 = 3000 at scale 3, printed as
    // 3.000.
    const auto fitted = FitWide(Wide::Product(a.Coefficient(), b.Coefficient()), a.scale_ + b.scale_);
    if (!fitted) return std::nullopt;
    return FromParts(fitted->first, fitted->second, a.negative_ != b.negative_);
}

std::optional<Decimal> Decimal::Divide(const Decimal& a, const Decimal& b) {
    if (b.IsZero()) return std::nullopt;
    const bool negative = a.negative_ != b.negative_;
    const U128 divisor = b.Coefficient();
    // The quotient is (dividend / divisor) * 10^shift; long division produces its digits.
    const int shift = b.scale_ - a.scale_;
    // Only the coefficients are divided here, and the scales are made up for below. For 1.5 / 0.05
    // this gives 15 / 5 = 3 with a shift of 1, so one more digit makes it 30.
    U128 coefficient = a.Coefficient() / divisor;
    U128 rest = a.Coefficient() % divisor;
    int scale = 0;
    if (shift < 0) {
        // Integer digits of the plain quotient become decimals of the result.
        for (; scale < -shift; ++scale) {
            // Tries the fewest decimals first, and can return only when the quotient is exact. For
            // 1.50 / 3 the plain quotient is 50 with two decimals due; 50 is no multiple of 100
            // but is one of 10, so the result is 5 at scale 1.
            const U128 power = Pow10[-shift - scale];
            if (rest == 0 && coefficient % power == 0) return FromParts(coefficient / power, scale, negative);
        }
    } else {
        for (int i = 0; i < shift; ++i) {
            rest *= 10;
            coefficient = coefficient * 10 + rest / divisor;
            rest %= divisor;
            // Later steps can only make the coefficient larger, so the overflow is final. Leaving
            // here also keeps the next multiplication by 10 within 128 bits.
            if (coefficient >= Limit96) return std::nullopt;
        }
    }
    // Adds one decimal per round and stops as soon as the quotient is exact: 1 / 8 yields 1, 2 and
    // 5, giving 0.125. If another digit would not fit, coefficient and rest stay as they were for
    // the rounding below.
    while (rest != 0 && scale < MaxScale) {
        const U128 next = rest * 10;
        const U128 extended = coefficient * 10 + next / divisor;
        if (extended >= Limit96) break;
        coefficient = extended;
        rest = next % divisor;
        ++scale;
    }
    if (rest != 0) {
        // Comparing twice the rest with the divisor tests for half a unit without needing another
        // digit.
        const U128 twice = rest * 2;
        if (twice > divisor || (twice == divisor && (coefficient & 1) != 0)) ++coefficient;
        // Rounding up can reach 2^96 itself. Giving up one decimal brings the coefficient back
        // into range; at scale 0 there is none to give up.
        if (coefficient >= Limit96) {
            if (scale == 0) return std::nullopt;
            coefficient = DropDigits(coefficient, 1, false, Tie::ToEven);
            --scale;
        }
    }
    return FromParts(coefficient, scale, negative);
}

namespace {
Decimal Saturated(bool negative) { return negative ? Decimal::MinValue() : Decimal::MaxValue(); }
}  // namespace

Decimal operator+(const Decimal& a, const Decimal& b) {
    if (auto sum = Decimal::Add(a, b)) return *sum;
    Log::Warning("Decimal: ", a, " + ", b, " overflows; saturated");
    // A sum overflows only when both operands have the same sign, so a's sign is the sign of the
    // result.
    return Saturated(a.IsNegative());
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    if (auto difference = Decimal::Subtract(a, b)) return *difference;
    Log::Warning("Decimal: ", a, " - ", b, " overflows; saturated");
    return Saturated(a.IsNegative());
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (auto product = Decimal::Multiply(a, b)) return *product;
    Log::Warning("Decimal: ", a, " * ", b, " overflows; saturated");
    return Saturated(a.IsNegative() != b.IsNegative());
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (auto quotient = Decimal::Divide(a, b)) return *quotient;
    if (b.IsZero()) {
        Log::Warning("Decimal: ", a, " / 0; gave 0");
        return Decimal{};
    }
    Log::Warning("Decimal: ", a, " / ", b, " overflows; saturated");
    return Saturated(a.IsNegative() != b.IsNegative());
}

Decimal Decimal::Negate() const {
    Decimal d = *this;
    // Zero stays non-negative, as in FromParts.
    d.negative_ = !negative_ && !IsZero();
    return d;
}

// Rounding 2.345 to 2 decimals drops one digit of 2345 in a tie: to even gives 2.34, away from
// zero 2.35. A negative `decimals` counts as 0.
Decimal Decimal::RoundWith(int decimals, bool tiesAwayFromZero) const {
    decimals = std::clamp(decimals, 0, MaxScale);
    if (scale_ <= decimals) return *this;
    const U128 rounded =
        DropDigits(Coefficient(), scale_ - decimals, false, tiesAwayFromZero ? Tie::AwayFromZero : Tie::ToEven);
    return FromParts(rounded, decimals, negative_);
}

Decimal Decimal::Round(int decimals) const { return RoundWith(decimals, false); }

Decimal Decimal::RoundAwayFromZero(int decimals) const { return RoundWith(decimals, true); }

double Decimal::ToDouble() const {
    constexpr U128 exactInDouble = static_cast<U128>(1) << 53;
    const U128 coefficient = Coefficient();
    // Integers below 2^53 and powers of ten up to 10^22 are held exactly by a double.
    if (coefficient < exactInDouble && scale_ <= 22) {
        // Both operands are exact doubles, so the one division rounds correctly.
        const double magnitude = static_cast<double>(coefficient) / static_cast<double>(Pow10[scale_]);
        return negative_ ? -magnitude : magnitude;
    }
    // Other values go through text, because from_chars rounds to the nearest double in one step.
    const std::string text = ToString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<int64_t> Decimal::ToInt64() const {
    const U128 whole = Coefficient() / Pow10[scale_];
    constexpr U128 maxMagnitude = static_cast<U128>(std::numeric_limits<int64_t>::max());
    // The negative range reaches one further: a magnitude of 2^63 is accepted only with a minus
    // sign.
    if (whole > maxMagnitude + (negative_ ? 1 : 0)) return std::nullopt;
    const uint64_t magnitude = static_cast<uint64_t>(whole);
    // The negation is done unsigned, because a magnitude of 2^63 has no positive int64_t to
    // negate.
    return negative_ ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::string Decimal::ToString() const { return FormatDecimal(Coefficient(), scale_, negative_, false); }

std::string Decimal::ToGroupedString() const { return FormatDecimal(Coefficient(), scale_, negative_, true); }

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
    U128 left = a.Coefficient();
    U128 right = b.Coefficient();
    int magnitude = 0;
    if (a.scale_ != b.scale_) {
        // Bring the smaller scale up; a product beyond 128 bits is larger than any 96-bit coefficient.
        const bool leftUp = a.scale_ < b.scale_;
        U128& raised = leftUp ? left : right;
        const U128 power = Pow10[std::abs(a.scale_ - b.scale_)];
        // Dividing the maximum finds the overflow before it happens. When it fits, 1.5 against
        // 1.50 becomes 150 against 150, which is equal.
        if (raised > MaxU128 / power) {
            magnitude = leftUp ? 1 : -1;
        } else {
            raised *= power;
        }
    }
    if (magnitude == 0 && left != right) magnitude = left < right ? -1 : 1;
    // Among negative values the larger magnitude is the smaller number.
    return a.negative_ ? -magnitude : magnitude;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.ToString(); }

void PrintTo(const Decimal& value, std::ostream* out) { *out << value.ToString(); }
