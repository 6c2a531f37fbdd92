#pragma once
#include <array>
#include <cstdint>

#include "holdem/Card.h"
#include "holdem/WinningCodition.h"

namespace holdem {

// Higher wins, equal splits. Bits 26 and up hold the category; bits 13 to 25 and 0 to 12 hold two
// rank masks (bit r − 2 for rank r) that order hands of one category: the ranks that make the
// category, then the kickers, as HandEvaluator::Encode says for each.
using HandRank = uint32_t;

// A player's best hand: its rank, its category and the five cards that make it, the cards of the
// category first (the pair, the trips, the straight from its top), then the kickers high to low.
struct HandValue {
    HandRank Rank = 0;
    WinningCodition Category = WinningCodition::HighCard;
    std::array<Card, 5> Cards{};
};

}  // namespace holdem
