// What the seat on turn must and may do.
#include <algorithm>

#include "holdem/HoldemHand.h"

namespace holdem {

// A seat can answer only if it has neither folded nor run out of chips.
bool HoldemHand::OthersCanAct(size_t index) const {
    for (size_t other = 0; other < players_.size(); ++other) {
        if (other != index && CanAct(players_[other])) return true;
    }
    return false;
}

// With nobody left to answer, only the bets of the others still in need matching.
Decimal HoldemHand::ToCall(size_t index) const {
    // Say the big blind is 100 but was posted all-in with 30, against a small blind of 50: the bet
    // to match drops from 100 to 30, and the small blind owes nothing.
    Decimal toMatch = currentBet_;
    if (!OthersCanAct(index)) {
        Decimal highest;
        for (size_t other = 0; other < players_.size(); ++other) {
            if (other != index && !players_[other].Folded) highest = std::max(highest, players_[other].StreetBet);
        }
        toMatch = std::min(toMatch, highest);
    }
    const Decimal& bet = players_[index].StreetBet;
    return toMatch > bet ? toMatch - bet : Decimal();
}

bool HoldemHand::NeedsToAct(size_t index) const {
    const Player& player = players_[index];
    if (!CanAct(player)) return false;
    // A seat owes chips, or has yet to act while someone could answer it. When neither holds for
    // any seat, PassTurn ends the street.
    return ToCall(index) > Decimal() || (!player.Acted && OthersCanAct(index));
}

bool HoldemHand::MayRaise(size_t index) const {
    const Player& player = players_[index];
    if (!OthersCanAct(index) || player.Stack <= ToCall(index)) return false;
    // A seat that acted at 100 with a last full raise of 100 may not raise after an all-in to 150,
    // but may after a further one to 210, as 110 covers the 100.
    return !player.Acted || currentBet_ - player.BetWhenActed >= lastFullRaise_;
}

TurnOptions HoldemHand::OptionsOf(size_t index) const {
    const Player& player = players_[index];
    TurnOptions options;
    options.currentPotAmount = Pot();
    options.CallAmount = ToCall(index);
    options.CanFold = true;
    options.CanCheck = options.CallAmount.IsZero();
    // A stack equal to the call or below it is offered all-in instead.
    options.CanCall = options.CallAmount > Decimal() && player.Stack > options.CallAmount;

    if (MayRaise(index)) {
        const bool opening = currentBet_.IsZero();
        // After a raise from 10 to 30, a seat with 10 in must add 20 to call and 20 more to raise,
        // 40 in all.
        options.SmallestRaise = opening ? rules_.BigBlind : options.CallAmount + lastFullRaise_;
        Decimal most = player.Stack;
        if (rules_.Limit == BettingLimit::PotLimit) {
            // The call first, then a raise of the pot with the call in it; never below the smallest raise.
            const Decimal potLimit = options.CallAmount + options.currentPotAmount + options.CallAmount;
            // With blinds of 5 and 10 in the pot, the next seat may add 10 + 15 + 10 = 35.
            most = std::min(most, std::max(potLimit, options.SmallestRaise));
        }
        // A stack of exactly the smallest raise can only go in as an all-in.
        const bool fullRaise = player.Stack > options.SmallestRaise;
        options.CanBet = opening && fullRaise;
        options.CanRaise = !opening && fullRaise;
        // Under pot limit a stack above the limit cannot go in whole.
        options.CanAllIn = player.Stack <= most;
        options.maxBet = most;
    } else {
        // Without the right to raise, all-in serves only as a call that takes the whole stack.
        options.CanAllIn = player.Stack <= options.CallAmount;
        options.maxBet = std::min(player.Stack, options.CallAmount);
    }

    // The smallest amount that puts chips in, taken from the cheapest action offered.
    if (options.CanCall) {
        options.minBet = options.CallAmount;
    } else if (options.CanBet || options.CanRaise) {
        options.minBet = options.SmallestRaise;
    } else if (options.CanAllIn) {
        options.minBet = player.Stack;
    }
    // Cleared last, because the limits above are worked out from it.
    if (!options.CanBet && !options.CanRaise) options.SmallestRaise = Decimal();
    return options;
}

}  // namespace holdem
