#pragma once
// Indian short forms with a spaced suffix (" K", " L", " Cr") for general amount labels.
#include <cstdint>
#include <string>

class FormattedString {
public:
    // A fractional quotient shows one decimal, a whole one none; the number is taken to 15
    // significant digits and rounded half away from zero, as .NET's "F1"/"N1" formats do. `useCommas`
    // groups thousands; `useK` is accepted and has no effect.
    static std::string FromDouble(double number, bool useCommas, bool useK);
    // The division truncates; no decimals.
    static std::string FromInt(int32_t number, bool useCommas, bool useK);
};
