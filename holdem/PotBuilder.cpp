/*
 * Splits a hand's contributions into pots in layers. Build takes out the bet that Uncalled finds,
 * sorts a copy of the rest by seat, and cuts it at each distinct amount of a seat still in the
 * hand. The caller's contributions are only read.
 */
#include "holdem/PotBuilder.h"

#include <algorithm>

namespace holdem {

std::optional<UncalledBet> PotBuilder::Uncalled(std::span<const SeatContribution> contributions) {
    const SeatContribution* highest = nullptr;
    Decimal next;
    for (const SeatContribution& contribution : contributions) {
        if (!highest || contribution.Amount > highest->Amount) {
            // The old highest becomes the runner-up. Contributions of 50, 100 and 300 end with
            // next at 100, so 200 goes back; a tie for the top leaves nothing to return.
            if (highest) next = std::max(next, highest->Amount);
            highest = &contribution;
        } else {
            next = std::max(next, contribution.Amount);
        }
    }
    if (!highest || highest->Folded || highest->Amount <= next) return std::nullopt;
    return UncalledBet{highest->Seat, highest->Amount - next};
}

PotLayout PotBuilder::Build(std::span<const SeatContribution> contributions) {
    PotLayout layout;
    layout.Uncalled = Uncalled(contributions);
    std::vector<SeatContribution> called(contributions.begin(), contributions.end());
    if (layout.Uncalled) {
        for (SeatContribution& contribution : called) {
            if (contribution.Seat == layout.Uncalled->Seat) contribution.Amount -= layout.Uncalled->Amount;
        }
    }
    std::sort(called.begin(), called.end(), [](const auto& a, const auto& b) { return a.Seat < b.Seat; });

    std::vector<Decimal> levels;
    for (const SeatContribution& contribution : called) {
        if (!contribution.Folded && contribution.Amount > Decimal()) levels.push_back(contribution.Amount);
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    Decimal previous;
    // Seats with 50, 100 and 100 and a folded one with 30 give levels 50 and 100: the first pot
    // holds 180, the second 100 for the two deeper seats.
    for (const Decimal& level : levels) {
        Pot pot;
        for (const SeatContribution& contribution : called) {
            if (contribution.Amount > previous) pot.Amount += std::min(contribution.Amount, level) - previous;
            if (!contribution.Folded && contribution.Amount >= level) pot.Seats.push_back(contribution.Seat);
        }
        layout.Pots.push_back(std::move(pot));
        previous = level;
    }
    Decimal beyond;
    for (const SeatContribution& contribution : called) {
        if (contribution.Amount > previous) beyond += contribution.Amount - previous;
    }
    // Without any level previous is still zero, so beyond is everything and needs a pot made for
    // it.
    if (beyond > Decimal()) {
        if (layout.Pots.empty()) layout.Pots.emplace_back();
        layout.Pots.back().Amount += beyond;
    }
    return layout;
}

}  // namespace holdem
