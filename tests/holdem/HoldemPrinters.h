/*
 * Writes hand categories, pots, returned bets and wins as short phrases for failed checks; the
 * functions sit in the namespace of their types because gtest finds PrintTo by argument-dependent
 * lookup.
 */
#pragma once
// Readable failure messages for the table logic's values.
#include <ostream>

#include "holdem/Pot.h"
#include "holdem/PotSplitter.h"
#include "holdem/WinningCodition.h"

namespace holdem {
inline void PrintTo(WinningCodition category, std::ostream* out) { *out << HandName(category); }
inline void PrintTo(const Pot& pot, std::ostream* out) {
    *out << pot.Amount << " for seats";
    for (int seat : pot.Seats) *out << " " << seat;
}
inline void PrintTo(const UncalledBet& bet, std::ostream* out) { *out << bet.Amount << " back to seat " << bet.Seat; }
inline void PrintTo(const SeatWin& win, std::ostream* out) { *out << win.Amount << " to seat " << win.Seat; }
}  // namespace holdem
