#pragma once
// Main and side pots from what each seat put in. A bet above everyone else's contribution is
// uncalled and goes back; then each contribution level of a seat still in the hand closes a pot
// that the seats which reached it can win. Folded seats' chips stay in the pots they reached.
#include <optional>
#include <span>
#include <vector>

#include "holdem/Pot.h"

namespace holdem {

struct PotLayout {
    std::vector<Pot> Pots;  // the main pot first
    std::optional<UncalledBet> Uncalled;
};

class PotBuilder {
public:
    // The highest contribution's excess over the next highest, when a seat still in the hand made it.
    static std::optional<UncalledBet> Uncalled(std::span<const SeatContribution> contributions);
    // The pots once the uncalled bet (if any) is taken out. Chips that folded seats put in above
    // every level of the seats still in go to the last pot; with no seat left in the hand at all,
    // everything is one pot that no seat can win.
    static PotLayout Build(std::span<const SeatContribution> contributions);
};

}  // namespace holdem
