#pragma once
// The table plays in whole chips. Several table records carry amounts as whole numbers (the pot on
// joining and resuming, the blind each player posts, returned chips and the stack after them, a
// leaving player's stack), so every amount at the table is kept whole, and this is the one place
// that says how:
// - a buy-in brought to the table is cut down to whole chips (the fraction stays in the account);
// - blinds and every bet or raise must be whole (a fractional one is refused);
// - rake is cut down to whole chips, in the players' favour;
// - a split pot is shared in whole chips, the odd chips going one each to the first winners left
//   of the button (PotSplitter).
#include "engine/Decimal.h"

namespace holdem {

class Chips {
public:
    // A whole, non-negative number of chips that fits in 64 bits.
    static bool IsWhole(const Decimal& amount);
    // The whole chips in a non-negative amount (scale 0); zero for a negative one or none that fit.
    static Decimal Whole(const Decimal& amount);
    // `percent` of `amount`, cut down to whole chips; zero for a negative percentage.
    static Decimal PercentOf(const Decimal& amount, const Decimal& percent);
};

}  // namespace holdem
