/*
 * Turns a set of cards into one comparable number, and that number back into the five cards that
 * earned it. Rank tests the categories with masks over the four suit lanes and the lookup tables,
 * then packs the answer with Encode. Evaluate checks its input, calls Rank, unpacks the number
 * through GroupsOf and picks real cards for the ranks it names. EvaluateOmaha runs Rank over the
 * allowed combinations and hands the winning five to Evaluate. Nothing is kept between calls.
 */
#include "holdem/HandEvaluator.h"

#include <algorithm>
#include <array>
#include <bit>

namespace holdem {
namespace {
constexpr uint32_t LaneSize = 1u << 13;
constexpr int AceBit = 12;

struct LaneTables {
    std::array<uint8_t, LaneSize> bitCount{};
    // One more than the bit of the highest straight's top card, 0 without a straight.
    std::array<uint8_t, LaneSize> straightTop{};
};

constexpr LaneTables BuildLaneTables() {
    LaneTables tables;
    for (uint32_t lane = 0; lane < LaneSize; ++lane) {
        tables.bitCount[lane] = static_cast<uint8_t>(std::popcount(lane));
        // Tops are tried from the ace down and the loop ends at the first run found, so the
        // highest straight is kept: with 2 to 7 all held, the seven is bit 5 and the entry is 6.
        for (int top = AceBit; top >= 4 && tables.straightTop[lane] == 0; --top) {
            const uint32_t run = 0x1Fu << (top - 4);
            if ((lane & run) == run) tables.straightTop[lane] = static_cast<uint8_t>(top + 1);
        }
        // The ace also plays below the two. This is tried last, because a six-high straight with
        // an ace beside it must stay six-high. The five is bit 3, so the entry is 4.
        constexpr uint32_t wheel = (1u << AceBit) | 0xFu;
        if (tables.straightTop[lane] == 0 && (lane & wheel) == wheel) tables.straightTop[lane] = 3 + 1;
    }
    return tables;
}

constexpr LaneTables Tables = BuildLaneTables();

// The `count` highest ranks of the lane.
inline uint32_t KeepHighest(uint32_t lane, int count) {
    // Each step clears the lowest set bit, so 10111 cut to three ranks becomes 10110. A lane with
    // `count` ranks or fewer comes back unchanged.
    for (int extra = Tables.bitCount[lane] - count; extra > 0; --extra) lane &= lane - 1;
    return lane;
}

inline HandRank FlushRank(uint32_t lane) {
    // The lane holds one suit only, so a straight found in it is a straight flush.
    if (const int top = Tables.straightTop[lane]) {
        const auto category = top - 1 == AceBit ? WinningCodition::TheRoyalFlush : WinningCodition::StraightFlush;
        return HandEvaluator::Encode(category, 1u << (top - 1), 0);
    }
    return HandEvaluator::Encode(WinningCodition::Flush, 0, KeepHighest(lane, 5));
}

// A HandRank carries no suit, so Evaluate has to find it again. Of at most seven cards only one
// suit can hold five, so the first hit is the only one.
int FlushSuit(CardSet cards) {
    for (int suit = 0; suit < 4; ++suit) {
        if (Tables.bitCount[cards.Lane(suit)] >= 5) return suit;
    }
    return -1;
}

// The ranks (as lane bits) of the five cards of a rank, most significant first, with how many
// cards of each.
struct RankGroup {
    int bit = 0;
    int count = 0;
};

struct RankGroups {
    std::array<RankGroup, 5> groups{};
    int size = 0;

    // Takes the highest bit first, which gives HandValue its high-to-low order.
    void AddEach(uint32_t mask, int count) {
        while (mask != 0) {
            const int bit = std::bit_width(mask) - 1;
            groups[static_cast<size_t>(size++)] = {bit, count};
            mask &= ~(1u << bit);
        }
    }
};

// Undoes Encode. The counts add up to five in each category, so Evaluate fills its five cards
// exactly.
RankGroups GroupsOf(HandRank rank) {
    const uint32_t major = (rank >> 13) & (LaneSize - 1);
    const uint32_t minor = rank & (LaneSize - 1);
    RankGroups groups;
    switch (HandEvaluator::CategoryOf(rank)) {
        case WinningCodition::HighCard:
        case WinningCodition::Flush: groups.AddEach(minor, 1); break;
        case WinningCodition::Pair:
        case WinningCodition::TwoPair: groups.AddEach(major, 2); groups.AddEach(minor, 1); break;
        case WinningCodition::ThreeofaKind: groups.AddEach(major, 3); groups.AddEach(minor, 1); break;
        case WinningCodition::FullHouse: groups.AddEach(major, 3); groups.AddEach(minor, 2); break;
        case WinningCodition::FourofaKind: groups.AddEach(major, 4); groups.AddEach(minor, 1); break;
        case WinningCodition::Straight:
        case WinningCodition::StraightFlush:
        case WinningCodition::TheRoyalFlush: {
            const int top = std::bit_width(major) - 1;
            for (int step = 0; step < 5; ++step) {
                const int bit = top - step;
                // For A-2-3-4-5 the top is bit 3 and the steps give 3, 2, 1, 0 and -1; the -1 is
                // the ace at the low end.
                groups.groups[static_cast<size_t>(groups.size++)] = {bit < 0 ? AceBit : bit, 1};
            }
            break;
        }
    }
    return groups;
}

bool AreDistinctValid(std::span<const Card> cards) {
    CardSet set;
    for (Card card : cards) {
        // A repeated card would merge into one bit of the set and leave Rank fewer cards than the
        // caller counted.
        if (!card.IsValid() || set.Contains(card)) return false;
        set.Add(card);
    }
    return true;
}
}  // namespace

HandRank HandEvaluator::Rank(CardSet cards) {
    const uint32_t s0 = cards.Lane(0), s1 = cards.Lane(1), s2 = cards.Lane(2), s3 = cards.Lane(3);
    // Five cards of a suit leave at most two others: too few for four of a kind or a full house.
    if (Tables.bitCount[s0] >= 5) return FlushRank(s0);
    if (Tables.bitCount[s1] >= 5) return FlushRank(s1);
    if (Tables.bitCount[s2] >= 5) return FlushRank(s2);
    if (Tables.bitCount[s3] >= 5) return FlushRank(s3);

    const uint32_t any = s0 | s1 | s2 | s3;
    const uint32_t four = s0 & s1 & s2 & s3;
    // Seven cards can hold only one rank four times. The kicker is the highest other rank, whether
    // or not that rank is itself paired.
    if (four != 0) return Encode(WinningCodition::FourofaKind, four, std::bit_floor(any ^ four));

    const uint32_t both01 = s0 & s1, either01 = s0 | s1, both23 = s2 & s3, either23 = s2 | s3;
    // A rank is held twice when both suits of one half have it, or when each half has it at least
    // once.
    const uint32_t twoOrMore = both01 | both23 | (either01 & either23);
    // Three of a rank always fill one half and reach into the other: suits 0, 2 and 3 show up in
    // both23 & either01.
    const uint32_t three = (both01 & either23) | (both23 & either01);
    if (three != 0) {
        const uint32_t trips = std::bit_floor(three);
        // twoOrMore includes the ranks held three times, so a second set of trips serves as the
        // pair: K K K 9 9 9 2 becomes kings full of nines.
        const uint32_t pairs = twoOrMore & ~trips;
        if (pairs != 0) return Encode(WinningCodition::FullHouse, trips, std::bit_floor(pairs));
    }
    // Must come after the full house and before the trips and pairs, since seven cards can hold a
    // straight together with either of those.
    if (const int top = Tables.straightTop[any]) return Encode(WinningCodition::Straight, 1u << (top - 1), 0);
    // Two sets of trips have already returned as a full house, so `three` is a single bit here.
    if (three != 0) return Encode(WinningCodition::ThreeofaKind, three, KeepHighest(any & ~three, 2));
    if (twoOrMore != 0) {
        if (Tables.bitCount[twoOrMore] >= 2) {
            // Seven cards can hold three pairs. The lowest then competes for the kicker: A A K K Q
            // Q J gives aces and kings with a queen.
            const uint32_t pairs = KeepHighest(twoOrMore, 2);
            return Encode(WinningCodition::TwoPair, pairs, std::bit_floor(any & ~pairs));
        }
        return Encode(WinningCodition::Pair, twoOrMore, KeepHighest(any & ~twoOrMore, 3));
    }
    return Encode(WinningCodition::HighCard, 0, KeepHighest(any, 5));
}

std::optional<HandValue> HandEvaluator::Evaluate(std::span<const Card> cards) {
    if (cards.size() < 5 || cards.size() > 7 || !AreDistinctValid(cards)) return std::nullopt;
    const CardSet set = CardSet::Of(cards);
    HandValue value;
    value.Rank = Rank(set);
    value.Category = CategoryOf(value.Rank);
    // The >= test relies on the categories from StraightFlush up all being flushes.
    const bool flush = value.Category == WinningCodition::Flush || value.Category >= WinningCodition::StraightFlush;
    const int flushSuit = flush ? FlushSuit(set) : -1;

    // The cards of each rank in their order in `cards` (of the flush suit only, for a flush).
    std::array<std::array<Card, 4>, 13> byRank{};
    std::array<uint8_t, 13> held{};
    for (Card card : cards) {
        // Without this, a card of the same rank in another suit could come earlier in `cards` and
        // be picked for the flush.
        if (flushSuit >= 0 && card.Suit() != flushSuit) continue;
        const auto rank = static_cast<size_t>(card.Rank() - 2);
        // The cards are distinct, so a rank gets at most four and its row cannot overflow.
        byRank[rank][held[rank]++] = card;
    }
    const RankGroups groups = GroupsOf(value.Rank);
    size_t next = 0;
    for (int g = 0; g < groups.size; ++g) {
        const RankGroup& group = groups.groups[static_cast<size_t>(g)];
        const auto& ofRank = byRank[static_cast<size_t>(group.bit)];
        for (int k = 0; k < group.count; ++k) value.Cards[next++] = ofRank[static_cast<size_t>(k)];
    }
    return value;
}

std::optional<HandValue> HandEvaluator::EvaluateOmaha(std::span<const Card> hole, std::span<const Card> board) {
    if (hole.size() != 4 || board.size() < 3 || board.size() > 5) return std::nullopt;
    std::array<Card, 9> all{};
    std::copy(hole.begin(), hole.end(), all.begin());
    std::copy(board.begin(), board.end(), all.begin() + 4);
    // The sizes were checked first, so the copies fit the nine places; only the filled ones are
    // tested.
    if (!AreDistinctValid(std::span(all).first(4 + board.size()))) return std::nullopt;

    std::array<Card, 5> best{};
    // Even a high card hand has rank bits set, so the first combination always beats this zero.
    HandRank bestRank = 0;
    for (size_t h1 = 0; h1 < 4; ++h1) {
        for (size_t h2 = h1 + 1; h2 < 4; ++h2) {
            const uint64_t two = CardSet::Bit(hole[h1]) | CardSet::Bit(hole[h2]);
            for (size_t b1 = 0; b1 < board.size(); ++b1) {
                for (size_t b2 = b1 + 1; b2 < board.size(); ++b2) {
                    for (size_t b3 = b2 + 1; b3 < board.size(); ++b3) {
                        const uint64_t three =
                            CardSet::Bit(board[b1]) | CardSet::Bit(board[b2]) | CardSet::Bit(board[b3]);
                        const HandRank rank = Rank(CardSet(two | three));
                        // A tie keeps the combination found first, the one built from earlier
                        // cards.
                        if (rank > bestRank) {
                            bestRank = rank;
                            best = {hole[h1], hole[h2], board[b1], board[b2], board[b3]};
                        }
                    }
                }
            }
        }
    }
    // Five cards leave no choice, so this only adds the category and puts the cards in order.
    return Evaluate(best);
}

}  // namespace holdem
