/*
 * Divides one pot among its tied winners, after the rake. Winners are first put in order clockwise
 * from the button, because that order decides who gets the odd chips.
 */
#include "holdem/PotSplitter.h"

#include <algorithm>

#include "holdem/Chips.h"

namespace holdem {

PotAward PotSplitter::Split(const Pot& pot, std::span<const int> winners, int buttonSeat, int seatCount,
                            const RakeRule& rake) {
    PotAward award;
    if (winners.empty()) return award;
    if (rake.FlopDealt) award.Rake = std::min(Chips::PercentOf(pot.Amount, rake.Percent), pot.Amount);

    std::vector<int> order(winners.begin(), winners.end());
    const int seats = std::max({seatCount, buttonSeat + 1, *std::max_element(order.begin(), order.end()) + 1});
    // Adding seats keeps the remainder from going negative: with nine seats and the button on 5,
    // seat 6 gives 0 and the button itself 8, the last place.
    const auto leftOfButton = [&](int seat) { return ((seat - buttonSeat - 1) % seats + seats) % seats; };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return leftOfButton(a) < leftOfButton(b); });

    const Decimal rest = pot.Amount - award.Rake;
    const Decimal count(static_cast<int64_t>(order.size()));
    // 100 chips for three winners make shares of 33, and the first in order gets 34.
    const Decimal share = Chips::Whole(rest / count);
    Decimal oddChips = rest - share * count;
    for (int seat : order) {
        SeatWin win{seat, share};
        if (oddChips > Decimal()) {
            win.Amount += Decimal(1);
            oddChips -= Decimal(1);
        }
        award.Wins.push_back(win);
    }
    return award;
}

}  // namespace holdem
