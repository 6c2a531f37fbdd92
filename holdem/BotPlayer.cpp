#include "holdem/BotPlayer.h"

#include <algorithm>

#include "holdem/Chips.h"
#include "holdem/HandStrength.h"

namespace holdem {
namespace {
// Enough deals for a stable choice at a small cost; Omaha hands take sixty evaluations each.
constexpr int HoldemSamples = 48;
constexpr int OmahaSamples = 12;
// Beyond this many opponents the estimate changes little and costs more.
constexpr int MostOpponents = 4;

double Uniform(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

// A bet or raise of about `percent` of the pot on top of the call, within the turn's bounds (a
// bet of the whole stack is taken as all-in).
BotDecision Sized(const TurnOptions& options, int percent) {
    Decimal amount = options.CallAmount + Chips::PercentOf(options.currentPotAmount, Decimal(percent));
    amount = std::clamp(amount, options.SmallestRaise, options.maxBet);
    return {options.CanBet ? BettingType::Bet : BettingType::Raise, amount};
}
}  // namespace

BotDecision BotPlayer::Decide(const BotView& view, std::mt19937_64& random) {
    const TurnOptions& options = view.Options;
    const int opponents = std::clamp(view.Opponents, 1, MostOpponents);
    const int samples = view.Hole.size() == 4 ? OmahaSamples : HoldemSamples;
    const double equity = HandStrength::Equity(view.Hole, view.Board, opponents, samples, random);
    const double strength = equity + (Uniform(random) - 0.5) * 0.16;
    const bool canRaise = options.CanBet || options.CanRaise;

    // Well ahead of an even share of the pot: build it.
    const double fairShare = 1.0 / (opponents + 1);
    if (canRaise && strength > fairShare + 0.25) {
        return Sized(options, 50 + static_cast<int>(Uniform(random) * 50));
    }
    if (options.CanCheck) {
        // Now and then a bet with nothing, so that a bet does not always mean a strong hand.
        if (options.CanBet && Uniform(random) < 0.08) return Sized(options, 50);
        return {BettingType::Check, Decimal()};
    }
    const Decimal price = options.CallAmount;
    const Decimal pot = options.currentPotAmount + price;
    const double potOdds = pot.IsZero() ? 0 : price.ToDouble() / pot.ToDouble();
    if (strength >= potOdds) {
        if (options.CanCall) return {BettingType::Call, options.CallAmount};
        if (options.CanAllIn && strength >= potOdds + 0.05) return {BettingType::AllIn, view.Stack};
    }
    return {BettingType::Fold, Decimal()};
}

}  // namespace holdem
