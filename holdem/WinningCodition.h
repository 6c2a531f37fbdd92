#pragma once
// The categories of a five-card poker hand, lowest first; a royal flush is the ace-high straight
// flush, named apart.
#include <string_view>

namespace holdem {

enum class WinningCodition {
    HighCard = 0,
    Pair = 1,
    TwoPair = 2,
    ThreeofaKind = 3,
    Straight = 4,
    Flush = 5,
    FullHouse = 6,
    FourofaKind = 7,
    StraightFlush = 8,
    TheRoyalFlush = 9,
};

// The name players read at the winner's seat: "Full House", "Royal Flush".
std::string_view HandName(WinningCodition category);

}  // namespace holdem
