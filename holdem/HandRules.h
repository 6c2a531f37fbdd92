#pragma once
#include "engine/Decimal.h"

namespace holdem {

// No limit: any bet up to the whole stack. Pot limit: a bet or raise at most the size of the pot
// once the call is in.
enum class BettingLimit { NoLimit, PotLimit };

struct HandRules {
    Decimal SmallBlind;
    Decimal BigBlind;
    BettingLimit Limit = BettingLimit::NoLimit;
};

}  // namespace holdem
