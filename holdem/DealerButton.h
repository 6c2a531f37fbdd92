#pragma once
// The dealer button and the blinds it places. Seats are numbered clockwise; the button moves to
// the next seat dealt in. With two players the button posts the small blind (and so acts first
// before the flop, last after it); with more, the two seats after the button post.
#include <span>

namespace holdem {

struct BlindSeats {
    int Button = 0;
    int SmallBlind = 0;
    int BigBlind = 0;
};

class DealerButton {
public:
    // The first of `seats` clockwise after `previous` (which need not be one of them); `previous`
    // itself only when it is the sole seat. -1 for no seats.
    static int Next(int previous, std::span<const int> seats);
    // The blinds of a hand dealt to `seats` (two or more) with the button on `button`.
    static BlindSeats Blinds(int button, std::span<const int> seats);
};

}  // namespace holdem
