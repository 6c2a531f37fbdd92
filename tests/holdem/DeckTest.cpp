/*
 * Empties whole decks through one helper and checks both the order and the content of the cards
 * that come out. Dealing uses a deck up, so a test shuffles before it deals from the same deck
 * again.
 */
#include "holdem/Deck.h"

#include <gtest/gtest.h>

#include <vector>

#include "holdem/CardSet.h"
#include "tests/holdem/CardText.h"

using holdem::Card;
using holdem::Deck;

namespace {
std::vector<Card> DealAll(Deck& deck) {
    std::vector<Card> cards;
    while (auto card = deck.Deal()) cards.push_back(*card);
    return cards;
}
}  // namespace

TEST(DeckTest, AFixedSeedDealsAFixedSequenceOfHands) {
    Deck deck(12345);
    const std::vector<Card> first = DealAll(deck);
    EXPECT_EQ(Text(std::span(first).first(9)), "7h Qs Ah 6d Qc 5s 4c Ad 8d");
    deck.Shuffle();
    const std::vector<Card> second = DealAll(deck);
    EXPECT_EQ(Text(std::span(second).first(9)), "7c 4c Ad Js 3s Ac 4h 7s 3h");

    // The replay has to repeat the deal after the shuffle as well as the first one, so both orders
    // must follow from the seed.
    Deck replay(12345);
    EXPECT_EQ(DealAll(replay), first);
    replay.Shuffle();
    EXPECT_EQ(DealAll(replay), second);

    Deck other(12346);
    EXPECT_NE(DealAll(other), first);
}

TEST(DeckTest, EachShuffleHoldsEveryCardOnceThenRunsOut) {
    Deck deck(1);
    for (int hand = 0; hand < 3; ++hand) {
        deck.Shuffle();
        EXPECT_EQ(deck.Remaining(), 52);
        const std::vector<Card> cards = DealAll(deck);
        EXPECT_EQ(cards.size(), 52u);
        // A set holds a card once, so 52 here rules out a repeated card among the 52 dealt.
        EXPECT_EQ(holdem::CardSet::Of(cards).Size(), 52);
        EXPECT_EQ(deck.Remaining(), 0);
        EXPECT_FALSE(deck.Deal());
    }
}
