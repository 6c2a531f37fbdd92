#pragma once
// How often a hand wins against random hands, estimated by dealing out the unseen cards at random
// from what one player sees: its own hole cards and the board. A tie counts as the share of the
// pot it would bring.
#include <random>
#include <span>

#include "holdem/Card.h"

namespace holdem {

class HandStrength {
public:
    // `opponents` random hands of the same size as `hole` (two, or four for Omaha, which plays
    // exactly two of them with three of the board), `samples` deals; 0 to 1.
    static double Equity(std::span<const Card> hole, std::span<const Card> board, int opponents, int samples,
                         std::mt19937_64& random);
};

}  // namespace holdem
