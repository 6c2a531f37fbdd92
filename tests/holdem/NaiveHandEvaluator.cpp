/*
 * Ranks five cards by counting equal ranks, and a larger set by trying its five-card subsets and
 * keeping the highest result. RankFive reduces the counts to a category and two rank masks, which
 * HandEvaluator::Encode packs into the number that RankBest compares.
 */
#include "tests/holdem/NaiveHandEvaluator.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "holdem/HandEvaluator.h"

using holdem::Card;
using holdem::HandEvaluator;
using holdem::HandRank;
using holdem::WinningCodition;

namespace {
struct Group {
    int rank = 0;
    int count = 0;
};

// The deuce is bit 0 and the ace, rank 14, is bit 12. A rank below 2 would make the shift
// negative.
uint32_t Bit(int rank) { return 1u << (rank - 2); }
}  // namespace

HandRank NaiveHandEvaluator::RankFive(const std::array<Card, 5>& cards) {
    std::array<Group, 5> groups{};
    size_t size = 0;
    for (const Card& card : cards) {
        auto end = groups.begin() + static_cast<ptrdiff_t>(size);
        // Searches only the filled slots; the unused ones still hold rank 0.
        auto found = std::find_if(groups.begin(), end, [&](const Group& g) { return g.rank == card.Rank(); });
        if (found == end) {
            groups[size++] = {card.Rank(), 1};
        } else {
            ++found->count;
        }
    }
    // Larger groups first, then higher ranks.
    for (size_t i = 1; i < size; ++i) {
        // Insertion sort: K K 7 7 7 is collected as {13,2}, {7,3} and ends as {7,3}, {13,2}, so
        // the tests below can read the shape of the hand from the first two groups.
        for (size_t j = i; j > 0; --j) {
            const Group& a = groups[j - 1];
            const Group& b = groups[j];
            if (a.count > b.count || (a.count == b.count && a.rank > b.rank)) break;
            std::swap(groups[j - 1], groups[j]);
        }
    }
    const bool flush =
        std::all_of(cards.begin(), cards.end(), [&](const Card& c) { return c.Suit() == cards[0].Suit(); });
    int straightTop = 0;
    if (size == 5) {
        // Five distinct ranks in falling order are consecutive exactly when they span four, as 9
        // to 5 do.
        if (groups[0].rank - groups[4].rank == 4) straightTop = groups[0].rank;
        // An ace followed by a five leaves only 4, 3 and 2 for the rest. The ace plays low here,
        // so the top is 5 and this straight ranks below a six-high one.
        if (groups[0].rank == 14 && groups[1].rank == 5) straightTop = 5;
    }
    uint32_t singles = 0;
    for (size_t i = 0; i < size; ++i) {
        const Group& group = groups[i];
        if (group.count == 1) singles |= Bit(group.rank);
    }
    if (straightTop != 0 && flush) {
        const auto category = straightTop == 14 ? WinningCodition::TheRoyalFlush : WinningCodition::StraightFlush;
        return HandEvaluator::Encode(category, Bit(straightTop), 0);
    }
    // The categories are tried from strongest to weakest, so a full house is caught before the
    // three of a kind it contains.
    if (groups[0].count == 4) return HandEvaluator::Encode(WinningCodition::FourofaKind, Bit(groups[0].rank), singles);
    if (groups[0].count == 3 && groups[1].count == 2) {
        return HandEvaluator::Encode(WinningCodition::FullHouse, Bit(groups[0].rank), Bit(groups[1].rank));
    }
    if (flush) return HandEvaluator::Encode(WinningCodition::Flush, 0, singles);
    if (straightTop != 0) return HandEvaluator::Encode(WinningCodition::Straight, Bit(straightTop), 0);
    if (groups[0].count == 3) return HandEvaluator::Encode(WinningCodition::ThreeofaKind, Bit(groups[0].rank), singles);
    if (groups[0].count == 2 && groups[1].count == 2) {
        return HandEvaluator::Encode(WinningCodition::TwoPair, Bit(groups[0].rank) | Bit(groups[1].rank), singles);
    }
    if (groups[0].count == 2) return HandEvaluator::Encode(WinningCodition::Pair, Bit(groups[0].rank), singles);
    return HandEvaluator::Encode(WinningCodition::HighCard, 0, singles);
}

HandRank NaiveHandEvaluator::RankBest(std::span<const Card> cards) {
    const size_t n = cards.size();
    HandRank best = 0;
    // Every way to leave out n − 5 cards.
    for (uint32_t chosen = 0; chosen < (1u << n); ++chosen) {
        // Bit i of the mask picks cards[i], and exactly five bits fill the array. Seven cards give
        // 128 masks to filter; fewer than five cards let none through, and the result stays 0.
        if (std::popcount(chosen) != 5) continue;
        std::array<Card, 5> five{};
        size_t next = 0;
        for (size_t i = 0; i < n; ++i) {
            if (chosen & (1u << i)) five[next++] = cards[i];
        }
        best = std::max(best, RankFive(five));
    }
    return best;
}
