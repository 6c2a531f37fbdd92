#pragma once
#include "engine/Decimal.h"

namespace holdem {

// What the seat on turn may do, as its turn record offers it. Amounts are chips put in now.
struct TurnOptions {
    bool CanCheck = false;
    bool CanCall = false;
    bool CanBet = false;
    bool CanRaise = false;
    bool CanAllIn = false;
    bool CanFold = false;
    // The amount to call whenever calling is offered (a Call carries it); otherwise the smallest bet
    // or raise; otherwise the all-in.
    Decimal minBet;
    // The most the seat may put in now: its stack, or less under the pot limit or when it may
    // only call.
    Decimal maxBet;
    // Every chip in the middle, this street's bets included.
    Decimal currentPotAmount;
    // What it takes to stay in; the whole stack goes in (AllIn) when it is not below this.
    Decimal CallAmount;
    // The smallest bet or raise, the call included, when CanBet or CanRaise.
    Decimal SmallestRaise;
};

}  // namespace holdem
