/*
 * Picks a divisor and suffix by the size of the amount, then formats the quotient.
 */
#include "ui/ConvertTostring.h"

#include <cstdint>
#include <string_view>

namespace {
// The custom format "0.#": at most one decimal, rounded half away from zero, a trailing zero dropped.
std::string OneOptionalDecimal(const Decimal& value, int64_t divisor, std::string_view suffix) {
    // The unit is chosen before rounding, so 99,990 becomes 99.99 and then "100k", not "1L".
    const Decimal rounded = (value / divisor).RoundAwayFromZero(1);
    std::string text = rounded.ToString();
    // Cuts the point and the zero, "2.0" to "2"; the scale test protects a whole "10".
    if (rounded.Scale() == 1 && text.back() == '0') text.resize(text.size() - 2);
    text.append(suffix);
    return text;
}
}  // namespace

std::string ConvertTostring(const Decimal& value) {
    if (value < 1000) return value.ToString();
    if (value > 999 && value < 100'000) return OneOptionalDecimal(value, 1'000, "k");
    if (value > 99'999 && value < 10'000'000) return OneOptionalDecimal(value, 100'000, "L");
    if (value > 9'999'999 && value < 1'000'000'000) return OneOptionalDecimal(value, 10'000'000, "C");
    if (value > 999'999'999 && value < 100'000'000'000) return OneOptionalDecimal(value, 1'000'000'000, "A");
    return "";
}
