/*
 * Estimates a hand's share of the pot by repeated random deals. Equity collects the cards not in
 * sight, draws the missing board and the opponents' hands from them for each sample, and compares
 * the ranks that RankOf gives. The caller's generator is advanced by each draw, so the same
 * generator state and input repeat the result.
 */
#include "holdem/HandStrength.h"

#include <algorithm>
#include <array>
#include <utility>

#include "holdem/CardSet.h"
#include "holdem/HandEvaluator.h"

namespace holdem {
namespace {
HandRank RankOf(std::span<const Card> hole, std::span<const Card> board) {
    if (hole.size() == 4) {
        const auto value = HandEvaluator::EvaluateOmaha(hole, board);
        // Zero lies below the rank of any real hand.
        return value ? value->Rank : 0;
    }
    return HandEvaluator::Rank(CardSet::Of(hole) | CardSet::Of(board));
}
}  // namespace

double HandStrength::Equity(std::span<const Card> hole, std::span<const Card> board, int opponents, int samples,
                            std::mt19937_64& random) {
    const size_t holeSize = hole.size();
    const size_t boardMissing = board.size() < 5 ? 5 - board.size() : 0;
    const CardSet known = CardSet::Of(hole) | CardSet::Of(board);
    std::array<Card, Card::Count> unseen{};
    size_t unseenCount = 0;
    for (int index = 0; index < Card::Count; ++index) {
        const Card card = Card::FromIndex(index);
        if (!known.Contains(card)) unseen[unseenCount++] = card;
    }
    opponents = std::max(opponents, 1);
    // On a flop against two hold'em opponents this is 2 + 2 * 2 = 6 of 47 unseen cards.
    const size_t needed = boardMissing + holeSize * static_cast<size_t>(opponents);
    if ((holeSize != 2 && holeSize != 4) || needed > unseenCount || samples <= 0) return 0;

    double won = 0;
    std::array<Card, 5> fullBoard{};
    std::copy(board.begin(), board.end(), fullBoard.begin());
    for (int sample = 0; sample < samples; ++sample) {
        // A partial shuffle draws the cards this deal needs to the front.
        for (size_t i = 0; i < needed; ++i) std::swap(unseen[i], unseen[i + random() % (unseenCount - i)]);
        // The front of `unseen` completes the board; the opponents' hands follow it.
        std::copy_n(unseen.begin(), boardMissing, fullBoard.begin() + static_cast<long>(board.size()));
        const HandRank mine = RankOf(hole, fullBoard);
        int tied = 1;
        bool lost = false;
        // One better hand settles the sample, so the rest are not ranked.
        for (int opponent = 0; opponent < opponents && !lost; ++opponent) {
            const std::span<const Card> theirs(unseen.data() + boardMissing + holeSize * static_cast<size_t>(opponent),
                                               holeSize);
            const HandRank rank = RankOf(theirs, fullBoard);
            if (rank > mine) lost = true;
            if (rank == mine) ++tied;
        }
        // `tied` includes the player itself: a tie with two opponents brings a third.
        if (!lost) won += 1.0 / tied;
    }
    return won / samples;
}

}  // namespace holdem
