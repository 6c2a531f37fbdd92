// The evaluator against every five-card hand's known counts, and against the naive evaluator on
// random six- and seven-card hands.
#include "holdem/HandEvaluator.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

#include "tests/holdem/CardText.h"
#include "tests/holdem/NaiveHandEvaluator.h"

using holdem::Card;
using holdem::CardSet;
using holdem::HandEvaluator;
using holdem::HandRank;
using holdem::WinningCodition;

namespace {
// Draws card indexes and throws away those already taken, so the result has no repeats and keeps
// the order of the draw. The loop can only end if count is at most Card::Count.
std::vector<Card> RandomCards(std::mt19937_64& random, size_t count) {
    std::vector<Card> cards;
    CardSet taken;
    while (cards.size() < count) {
        const Card card = Card::FromIndex(static_cast<int>(random() % Card::Count));
        if (taken.Contains(card)) continue;
        taken.Add(card);
        cards.push_back(card);
    }
    return cards;
}
}  // namespace

// Each index starts one above the one before it, so every set of five cards is visited once,
// whatever its order: 2,598,960 hands, which is also the sum of the known counts.
TEST(HandEvaluatorTest, EveryFiveCardHandFallsInItsKnownCategoryAndRankClass) {
    std::map<WinningCodition, int> counts;
    std::set<HandRank> classes;
    // Disagreements are counted and checked once at the end, so a broken evaluator gives one
    // failure with a number and not a message for each of millions of hands.
    int naiveDisagreements = 0;
    std::array<Card, 5> five{};
    for (int a = 0; a < 52; ++a) {
        five[0] = Card::FromIndex(a);
        for (int b = a + 1; b < 52; ++b) {
            five[1] = Card::FromIndex(b);
            for (int c = b + 1; c < 52; ++c) {
                five[2] = Card::FromIndex(c);
                for (int d = c + 1; d < 52; ++d) {
                    five[3] = Card::FromIndex(d);
                    for (int e = d + 1; e < 52; ++e) {
                        five[4] = Card::FromIndex(e);
                        const HandRank rank = HandEvaluator::Rank(CardSet::Of(five));
                        ++counts[HandEvaluator::CategoryOf(rank)];
                        classes.insert(rank);
                        if (rank != NaiveHandEvaluator::RankFive(five)) ++naiveDisagreements;
                    }
                }
            }
        }
    }
    // Royal flushes are kept apart from the other straight flushes: ten possible high cards in
    // four suits make 40, split into 4 and 36. Those 40 are also missing from the two plain
    // categories: 4 x 1,287 - 40 = 5,108 flushes and 10 x 1,024 - 40 = 10,200 straights.
    const std::map<WinningCodition, int> known = {
        {WinningCodition::TheRoyalFlush, 4},     {WinningCodition::StraightFlush, 36},
        {WinningCodition::FourofaKind, 624},     {WinningCodition::FullHouse, 3'744},
        {WinningCodition::Flush, 5'108},         {WinningCodition::Straight, 10'200},
        {WinningCodition::ThreeofaKind, 54'912}, {WinningCodition::TwoPair, 123'552},
        {WinningCodition::Pair, 1'098'240},      {WinningCodition::HighCard, 1'302'540},
    };
    EXPECT_EQ(counts, known);
    // Hands that differ only in suits (outside flushes) tie: 7,462 distinct strengths in all.
    EXPECT_EQ(classes.size(), 7'462u);
    EXPECT_EQ(naiveDisagreements, 0);
}

TEST(HandEvaluatorTest, RandomSixAndSevenCardHandsMatchTheBestOfTheirFives) {
    // The fixed seed makes a failing hand come up again on the next run. The six-card hands carry
    // on from where the seven-card draws left the generator.
    std::mt19937_64 random(20240611);
    for (size_t count : {7u, 6u}) {
        for (int hand = 0; hand < 100'000; ++hand) {
            const std::vector<Card> cards = RandomCards(random, count);
            const HandRank rank = HandEvaluator::Rank(CardSet::Of(cards));
            ASSERT_EQ(rank, NaiveHandEvaluator::RankBest(cards)) << Text(cards);
            const auto value = HandEvaluator::Evaluate(cards);
            ASSERT_TRUE(value);
            EXPECT_EQ(value->Rank, rank);
            EXPECT_EQ(value->Category, HandEvaluator::CategoryOf(rank));
            // The five cards named are cards of the hand, each once, and make that very rank.
            const CardSet five = CardSet::Of(value->Cards);
            ASSERT_EQ(five.Size(), 5) << Text(cards);
            // The union equals the hand only if the five add nothing to it, so this is the subset
            // check.
            ASSERT_EQ((five | CardSet::Of(cards)), CardSet::Of(cards)) << Text(cards);
            ASSERT_EQ(NaiveHandEvaluator::RankFive(value->Cards), rank) << Text(cards) << " -> " << Text(value->Cards);
        }
    }
}

TEST(HandEvaluatorTest, RefusesHandsThatCannotBeDealt) {
    // Four cards are too few, eight are too many, and the third hand has As twice.
    EXPECT_FALSE(HandEvaluator::Evaluate(Cards("As Kd Qh Jc")));
    EXPECT_FALSE(HandEvaluator::Evaluate(Cards("As Kd Qh Jc Ts 9s 8s 7s")));
    EXPECT_FALSE(HandEvaluator::Evaluate(Cards("As Kd Qh Jc Ts As")));
    // One bad card is enough to refuse five: here a first value of 4, and below a rank of 1, which
    // is not accepted as a low ace.
    const std::vector<Card> outOfRange = {Card(4, 5), Card(0, 3), Card(0, 4), Card(0, 5), Card(0, 6)};
    EXPECT_FALSE(HandEvaluator::Evaluate(outOfRange));
    const std::vector<Card> rankOne = {Card(0, 1), Card(1, 3), Card(0, 4), Card(0, 5), Card(0, 6)};
    EXPECT_FALSE(HandEvaluator::Evaluate(rankOne));
    // In turn: three hole cards, a board of two, a board of six, and As in both the hole and the
    // board, a repeat that shows only when the two lists are checked together.
    EXPECT_FALSE(HandEvaluator::EvaluateOmaha(Cards("As Kd Qh"), Cards("2c 3c 4c")));
    EXPECT_FALSE(HandEvaluator::EvaluateOmaha(Cards("As Kd Qh Jh"), Cards("2c 3c")));
    EXPECT_FALSE(HandEvaluator::EvaluateOmaha(Cards("As Kd Qh Jh"), Cards("2c 3c 4c 5c 6c 7c")));
    EXPECT_FALSE(HandEvaluator::EvaluateOmaha(Cards("As Kd Qh Jh"), Cards("2c 3c As")));
}
