#pragma once
// A computer player's choice on its turn, from what its seat sees: its own cards, the board, the
// pot and what the turn offers. It weighs how often its hand wins against the price of staying
// in, with some randomness, and bets in proportion to the pot when its hand is strong.
#include <random>
#include <vector>

#include "holdem/BettingType.h"
#include "holdem/Card.h"
#include "holdem/TurnOptions.h"

namespace holdem {

struct BotView {
    std::vector<Card> Hole;
    std::vector<Card> Board;
    TurnOptions Options;
    int Opponents = 1;  // other seats still in the hand
    Decimal Stack;
};

struct BotDecision {
    BettingType Type = BettingType::Fold;
    Decimal Amount;  // chips put in now, as an event 8 carries them
};

class BotPlayer {
public:
    // Always one of the actions `view.Options` offers, with an amount inside its bounds.
    static BotDecision Decide(const BotView& view, std::mt19937_64& random);
};

}  // namespace holdem
