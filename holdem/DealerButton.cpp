/*
 * Finds the next seat by number, wrapping round to the lowest, and places the blinds by repeating
 * that step from the button.
 */
#include "holdem/DealerButton.h"

#include <algorithm>

namespace holdem {

int DealerButton::Next(int previous, std::span<const int> seats) {
    if (seats.empty()) return -1;
    int after = -1;
    int lowest = seats.front();
    for (int seat : seats) {
        lowest = std::min(lowest, seat);
        // The seats may come in any order: among 7, 2 and 5, the one after 5 is 7, and after 7 it
        // is 2.
        if (seat > previous && (after < 0 || seat < after)) after = seat;
    }
    return after >= 0 ? after : lowest;
}

BlindSeats DealerButton::Blinds(int button, std::span<const int> seats) {
    BlindSeats blinds{button, button, button};
    // With two players the button keeps the small blind and the other seat takes the big one.
    if (seats.size() == 2) {
        blinds.BigBlind = Next(button, seats);
    } else {
        blinds.SmallBlind = Next(button, seats);
        blinds.BigBlind = Next(blinds.SmallBlind, seats);
    }
    return blinds;
}

}  // namespace holdem
