#pragma once
// Who gets how much of one pot: the rake comes off first, when the hand saw a flop; the rest is
// shared by the winners in whole chips, and the odd chips go one each to the winners nearest the
// button's left.
#include <span>
#include <vector>

#include "holdem/Pot.h"

namespace holdem {

struct SeatWin {
    int Seat = 0;
    Decimal Amount;
    bool operator==(const SeatWin&) const = default;
};

struct PotAward {
    Decimal Rake;
    // Every winner, starting from the first one left of the button.
    std::vector<SeatWin> Wins;
};

struct RakeRule {
    Decimal Percent;  // of each pot, 0 for none
    bool FlopDealt = false;
};

class PotSplitter {
public:
    // `winners` are seats of the pot that tie for it; `seatCount` the table's seats, numbered 0 to
    // seatCount − 1 clockwise. The pot is whole chips (Chips). With no winner nothing is awarded.
    static PotAward Split(const Pot& pot, std::span<const int> winners, int buttonSeat, int seatCount,
                          const RakeRule& rake);
};

}  // namespace holdem
