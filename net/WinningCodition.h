#pragma once
// The hand ranks of the table protocol, lowest first: the table logic names hands by them, and
// the client reads the same values (no event carries the number itself).
#include <cstdint>

enum class WinningCodition : int32_t {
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
