#pragma once
// The betting of one hand as a state machine: the blinds, whose turn it is and what that seat may
// do, each action checked and applied, when a betting round and the hand end. It holds no cards
// and no clock: the caller deals the streets, times the turns and builds the pots from
// Contributions() (PotBuilder).
//
// Rules: the big blind is the smallest bet and the first full raise; a raise must raise by at
// least the last full raise; an all-in short of that does not reopen the betting to seats that
// have acted (short all-ins that add up to a full raise do). Nobody bets or raises when no other
// seat could answer. A blind posted short is all-in; the others still call the full big blind.
// Amounts are whole chips (Chips).
#include <optional>
#include <string>
#include <vector>

#include "holdem/BettingType.h"
#include "holdem/DealerButton.h"
#include "holdem/HandRules.h"
#include "holdem/Pot.h"
#include "holdem/TurnOptions.h"

namespace holdem {

struct HandPlayer {
    int Seat = 0;
    Decimal Stack;
};

enum class Street { Preflop, Flop, Turn, River };

enum class HandStage {
    Betting,      // SeatToAct() is on turn
    StreetOver,   // this street's betting is done: deal the next street, then StartNextStreet()
    Showdown,     // the river's betting is done with two or more seats in the hand
    Uncontested,  // everyone else folded: the one seat left wins
};

struct ActionResult {
    bool Accepted = false;
    std::string Refusal;  // why not, for the log
    // What was done: a bet or raise of the whole stack is AllIn.
    BettingType Type = BettingType::Fold;
    // Chips put in by this action.
    Decimal Amount;
};

class HoldemHand {
public:
    // Posts the blinds and gives the first turn. Needs whole blinds with 0 < small <= big, two or
    // more players on distinct seats with whole stacks above zero, and the button on one of them;
    // none otherwise, with a log line.
    static std::optional<HoldemHand> Begin(const HandRules& rules, std::vector<HandPlayer> players, int buttonSeat);

    const HandRules& Rules() const { return rules_; }
    const BlindSeats& Blinds() const { return blinds_; }
    Street CurrentStreet() const { return street_; }
    HandStage Stage() const { return stage_; }
    std::optional<int> SeatToAct() const;
    // For the seat on turn; nothing is offered when no seat is on turn.
    TurnOptions Options() const;

    // The seat on turn acts. Bet and Raise carry the chips put in now, the call included; Call
    // carries the amount to call; Check and Fold carry anything; AllIn puts in the whole stack
    // whatever it carries. An action not offered, an amount out of bounds or not whole, or another
    // seat is refused and changes nothing.
    ActionResult Act(int seat, BettingType type, const Decimal& amount);
    // A seat that leaves the table folds at once, on turn or not; false when it is not in the hand
    // or the hand is already won uncontested.
    bool Withdraw(int seat);
    // From StreetOver to the next street's betting (or straight on when nobody can bet); false in
    // any other stage.
    bool StartNextStreet();

    // Seats dealt in, in seat order; and those that have not folded.
    std::vector<int> Seats() const;
    std::vector<int> SeatsInHand() const;
    // Zero and false for a seat not dealt in.
    Decimal Stack(int seat) const;
    Decimal StreetBet(int seat) const;
    bool HasFolded(int seat) const;
    bool IsAllIn(int seat) const;
    // Every chip put in, this street's bets included.
    Decimal Pot() const;
    std::vector<SeatContribution> Contributions() const;
    // The bet nobody called, back in its seat's stack since the betting stopped. Only the last
    // betting of a hand can leave one, so there is at most one.
    const std::optional<UncalledBet>& ReturnedBet() const { return returned_; }

private:
    struct Player {
        int Seat = 0;
        Decimal Stack;
        Decimal StreetBet;
        Decimal Total;
        bool Folded = false;
        bool Acted = false;
        // The bet to match right after this player last acted.
        Decimal BetWhenActed;
    };

    HoldemHand(const HandRules& rules, std::vector<Player> players, const BlindSeats& blinds);

    size_t IndexOf(int seat) const;  // players_.size() when not dealt in
    const Player* Find(int seat) const;
    bool CanAct(const Player& player) const { return !player.Folded && player.Stack > Decimal(); }
    bool OthersCanAct(size_t index) const;
    Decimal ToCall(size_t index) const;
    bool NeedsToAct(size_t index) const;
    bool MayRaise(size_t index) const;
    TurnOptions OptionsOf(size_t index) const;
    void PutIn(Player& player, Decimal amount);  // by value: it may be the stack itself
    // The turn passes to the first seat from `start` on (clockwise) that must act; when none must,
    // the betting of the street stops.
    void PassTurn(size_t start);
    void StopBetting();

    HandRules rules_;
    std::vector<Player> players_;
    BlindSeats blinds_;
    Street street_ = Street::Preflop;
    HandStage stage_ = HandStage::Betting;
    size_t toAct_ = 0;
    Decimal currentBet_;
    Decimal lastFullRaise_;
    std::optional<UncalledBet> returned_;
};

}  // namespace holdem
