/*
 * Cuts amounts to whole chips by a round trip through a 64-bit integer, and answers zero when a
 * step has no result.
 */
#include "holdem/Chips.h"

namespace holdem {

bool Chips::IsWhole(const Decimal& amount) {
    if (amount.IsNegative()) return false;
    const auto whole = amount.ToInt64();
    // The comparison exposes a lost fraction: 12.5 comes back as 12 and differs.
    return whole && Decimal(*whole) == amount;
}

Decimal Chips::Whole(const Decimal& amount) {
    if (amount.IsNegative()) return Decimal();
    const auto whole = amount.ToInt64();
    return whole ? Decimal(*whole) : Decimal();
}

Decimal Chips::PercentOf(const Decimal& amount, const Decimal& percent) {
    if (percent.IsNegative()) return Decimal();
    const auto product = Decimal::Multiply(amount, percent);
    if (!product) return Decimal();
    // 15 percent of 250 is 3750 / 100 = 37.5, cut to 37.
    const auto share = Decimal::Divide(*product, Decimal(100));
    return share ? Whole(*share) : Decimal();
}

}  // namespace holdem
