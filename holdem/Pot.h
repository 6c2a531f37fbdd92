#pragma once
#include <vector>

#include "engine/Decimal.h"

namespace holdem {

// What one seat put in during a hand, all streets together.
struct SeatContribution {
    int Seat = 0;
    Decimal Amount;
    bool Folded = false;
};

// The main pot or a side pot, and the seats still in the hand that can win it, in seat order.
struct Pot {
    Decimal Amount;
    std::vector<int> Seats;
    bool operator==(const Pot&) const = default;
};

// The part of a bet that nobody called, which goes back to the seat that made it.
struct UncalledBet {
    int Seat = 0;
    Decimal Amount;
    bool operator==(const UncalledBet&) const = default;
};

}  // namespace holdem
