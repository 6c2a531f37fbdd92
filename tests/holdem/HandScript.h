#pragma once
// Plays a hand from a script of actions, each of which must be accepted, checking after every step
// that no chip appeared or vanished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "holdem/HoldemHand.h"
#include "tests/holdem/HoldemPrinters.h"

struct HandStep {
    int Seat = 0;  // NextStreet for the deal of the next street
    holdem::BettingType Type = holdem::BettingType::Check;
    int Amount = 0;
};

inline constexpr int NextStreet = -1;

inline holdem::HandRules Blinds(int small, int big, holdem::BettingLimit limit = holdem::BettingLimit::NoLimit) {
    return {Decimal(small), Decimal(big), limit};
}

// Seat i of the table gets stacks[i]; a stack of 0 leaves the seat empty.
inline std::optional<holdem::HoldemHand> Deal(const std::vector<int>& stacks, int button,
                                              const holdem::HandRules& rules = Blinds(5, 10)) {
    std::vector<holdem::HandPlayer> players;
    for (size_t seat = 0; seat < stacks.size(); ++seat) {
        if (stacks[seat] > 0) players.push_back({static_cast<int>(seat), Decimal(stacks[seat])});
    }
    return holdem::HoldemHand::Begin(rules, players, button);
}

inline Decimal ChipsOnTable(const holdem::HoldemHand& hand) {
    Decimal total = hand.Pot();
    for (int seat : hand.Seats()) total += hand.Stack(seat);
    return total;
}

inline void Play(holdem::HoldemHand& hand, const std::vector<HandStep>& steps) {
    const Decimal chips = ChipsOnTable(hand);
    for (const HandStep& step : steps) {
        if (step.Seat == NextStreet) {
            ASSERT_TRUE(hand.StartNextStreet());
        } else {
            const auto result = hand.Act(step.Seat, step.Type, Decimal(step.Amount));
            ASSERT_TRUE(result.Accepted) << "seat " << step.Seat << " " << result.Refusal;
        }
        ASSERT_EQ(ChipsOnTable(hand), chips);
    }
}

// The options as one line: "check call bet raise allin fold min 5 max 995 pot 15".
inline std::string Describe(const holdem::TurnOptions& options) {
    std::string text;
    const auto add = [&](bool offered, const char* name) {
        if (offered) text += std::string(name) + " ";
    };
    add(options.CanCheck, "check");
    add(options.CanCall, "call");
    add(options.CanBet, "bet");
    add(options.CanRaise, "raise");
    add(options.CanAllIn, "allin");
    add(options.CanFold, "fold");
    return text + "min " + options.minBet.ToString() + " max " + options.maxBet.ToString() + " pot " +
           options.currentPotAmount.ToString();
}
