#pragma once
// The best five-card poker hand of five to seven cards, for hold'em and for Omaha (exactly two of
// the four hole cards with exactly three of the board). Works on the suit lanes of a CardSet with
// bit operations and two 8,192-entry tables (bit counts and straights) built at compile time.
#include <cstdint>
#include <optional>
#include <span>

#include "holdem/CardSet.h"
#include "holdem/HandValue.h"

namespace holdem {

class HandEvaluator {
public:
    // The rank of the best five of the 5 to 7 cards in the set. No checks: the fast path.
    static HandRank Rank(CardSet cards);

    // Hold'em: the best five of 5 to 7 distinct valid cards (hole and board together). When two
    // cards of a rank could serve, the earlier one in `cards` is taken. None for any other input.
    static std::optional<HandValue> Evaluate(std::span<const Card> cards);
    // Omaha: four hole cards and a board of three to five cards, all distinct and valid.
    static std::optional<HandValue> EvaluateOmaha(std::span<const Card> hole, std::span<const Card> board);

    static constexpr WinningCodition CategoryOf(HandRank rank) { return static_cast<WinningCodition>(rank >> 26); }

    // The rank of a hand of `category` whose rank masks are `major` and `minor`:
    //   HighCard, Flush      major 0, minor the five ranks
    //   Pair                 major the pair, minor the three kickers
    //   TwoPair              major the two pairs, minor the kicker
    //   ThreeofaKind         major the trips, minor the two kickers
    //   FullHouse            major the trips, minor the pair
    //   FourofaKind          major the four, minor the kicker
    //   Straight, StraightFlush, TheRoyalFlush   major the top card (the five of A-2-3-4-5), minor 0
    // Masks of equally many ranks compare as their ranks do, high to low, so the rank compares hands.
    static constexpr HandRank Encode(WinningCodition category, uint32_t major, uint32_t minor) {
        return (static_cast<uint32_t>(category) << 26) | (major << 13) | minor;
    }
};

}  // namespace holdem
