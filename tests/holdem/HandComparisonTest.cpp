// Which hand wins, what it is called and which five cards make it, for hold'em and Omaha.
#include <gtest/gtest.h>

#include "holdem/HandEvaluator.h"
#include "tests/holdem/CardText.h"

using holdem::HandEvaluator;
using holdem::HandName;
using holdem::WinningCodition;

namespace {
// Joins two hole cards and five board cards into one seven-card hand and returns its rank. A
// refused hand is recorded as a failure with its cards and counts as 0, so the remaining cases
// still run.
holdem::HandRank HoldemRank(const std::string& hole, const std::string& board) {
    const auto value = HandEvaluator::Evaluate(Cards(hole + " " + board));
    EXPECT_TRUE(value) << hole << " | " << board;
    return value ? value->Rank : 0;
}
}  // namespace

TEST(HandComparisonTest, HoldemShowdowns) {
    struct Case {
        const char* name;
        const char* board;
        const char* first;
        const char* second;
        int winner;  // 1 or 2, 0 for a split
    };
    // Each board is shared, so a case turns on which five of seven cards count. With 9c 9d 9h 5s
    // 5c on the board, Kh Kd makes nines full of kings, while 5d Ah holds two sets of three and
    // still makes only nines full of fives, so the first hand wins. With Kc Kd 7h 7s Ac on the
    // board, kings, sevens and the ace are the best five for both, so the hole cards drop out and
    // the pot is split.
    const Case cases[] = {
        {"the kicker decides a pair", "Ac 9d 7h 4s 2c", "Ad Kh", "As Qh", 1},
        {"the board plays for both", "Ah Kh Qd Jc Ts", "2c 3d", "4c 5d", 0},
        {"a fifth board card beats both kickers", "Kc Kd 7h 7s Ac", "2c 3d", "Qh Jh", 0},
        {"a third pair does not count, the kicker does", "Kc Kd 7h 7s 2c", "2d Qh", "3d Jh", 1},
        {"a higher pair from the hand beats the board's second pair", "Kc Kd 7h 7s 2c", "2d Qh", "Jh Jd", 2},
        {"the wheel loses to the six-high straight", "2c 3d 4h 5s 9c", "Ah Kd", "6h Kc", 2},
        {"the wheel beats three of a kind", "2c 3d 4h 5s 9c", "Ah Kd", "9d 9h", 1},
        {"the steel wheel loses to the six-high straight flush", "2h 3h 4h 5h 9c", "Ah Kd", "6h Kc", 2},
        {"the ace plays high above the king-high straight", "Tc Jd Qh Ks 2c", "Ah 3d", "9h 3c", 1},
        {"two trips make the higher full house", "9c 9d 9h 5s 5c", "Kh Kd", "5d Ah", 1},
        {"nines full of fives on the board for both", "9c 9d 9h 5s 5c", "Ac Kd", "2d 3h", 0},
        {"a flush compares its fifth card", "Ah 9h 7h 4h 2c", "3h Kd", "2h Qd", 1},
        {"the higher flush card in the hand wins", "Ah 9h 7h 4h 2c", "Kh 2d", "Qh Jd", 1},
        {"four of a kind on the board: the kicker", "8c 8d 8h 8s 2c", "Ah 3d", "Kd Qd", 1},
        {"four of a kind on the board with an ace up: split", "8c 8d 8h 8s Ac", "Kh 3d", "Qd Jd", 0},
        {"a straight on the board, a higher card in the hand", "5c 6d 7h 8s Kc", "9d 2c", "4d Ah", 1},
        {"a flush beats a straight", "5h 6h 7c 8s Kh", "9d Tc", "2h 3h", 2},
        {"a full house beats a flush", "5h 6h 7h 7s Kh", "Ah 2h", "7d 5c", 2},
        {"high card: the second kicker", "Ac Jd 8h 5s 2c", "Kh 9c", "Kd 7c", 1},
        {"the same two pair and kicker in other suits", "Kc 7d 4h 2s 9c", "Kd 7c", "Kh 7h", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto first = HoldemRank(test.first, test.board);
        const auto second = HoldemRank(test.second, test.board);
        // A greater rank is a better hand and equal ranks are a split, so the ranks alone decide
        // the winner.
        EXPECT_EQ(first > second ? 1 : first < second ? 2 : 0, test.winner);
    }
}

TEST(HandComparisonTest, NamesTheHandAndItsFiveCards) {
    struct Case {
        const char* cards;
        WinningCodition category;
        const char* name;
        const char* five;
    };
    // The expected five run from the cards that make the hand to the kickers, high to low, and
    // cards of equal rank keep the order they were given in: Ad before Ac in the pair. In the
    // five-high straights the ace comes last because it plays low. Of the six hearts in the flush
    // case the 2h is left out, and of the two fives in the straight case the first one given, 5h,
    // is named.
    const Case cases[] = {
        {"Ah Kh Qh Jh Th 2c 3d", WinningCodition::TheRoyalFlush, "Royal Flush", "Ah Kh Qh Jh Th"},
        {"Ah 2h 3h 4h 5h 9c 6d", WinningCodition::StraightFlush, "Straight Flush", "5h 4h 3h 2h Ah"},
        {"9c 9d 9h 9s Ac Kd Qh", WinningCodition::FourofaKind, "Four of a Kind", "9c 9d 9h 9s Ac"},
        {"Kh Kd 9c 9d 9h 5s 5c", WinningCodition::FullHouse, "Full House", "9c 9d 9h Kh Kd"},
        {"2h 7h 9h Jh Kh Ah 3c", WinningCodition::Flush, "Flush", "Ah Kh Jh 9h 7h"},
        {"Ah 2c 3d 4s 5h Kd 5c", WinningCodition::Straight, "Straight", "5h 4s 3d 2c Ah"},
        {"7c 7d 7h As Kd 2c 3h", WinningCodition::ThreeofaKind, "Three of a Kind", "7c 7d 7h As Kd"},
        {"2d Qh Kc Kd 7h 7s 2c", WinningCodition::TwoPair, "Two Pair", "Kc Kd 7h 7s Qh"},
        {"Ad Kh Ac 9d 7h 4s 2c", WinningCodition::Pair, "Pair", "Ad Ac Kh 9d 7h"},
        {"Ad Kh Qc 9d 7h 4s 2c", WinningCodition::HighCard, "High Card", "Ad Kh Qc 9d 7h"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.cards);
        const auto value = HandEvaluator::Evaluate(Cards(test.cards));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->Category, test.category);
        EXPECT_EQ(HandName(value->Category), test.name);
        EXPECT_EQ(Text(value->Cards), test.five);
    }
}

TEST(HandComparisonTest, OmahaUsesExactlyTwoHoleCardsAndThreeOfTheBoard) {
    struct Case {
        const char* name;
        const char* hole;
        const char* board;
        WinningCodition category;
        const char* five;
    };
    // Hole and board are passed apart because the choice is two from one and three from the other.
    // In the last case aces full of sevens would need both aces and a seven from the hand, which
    // is three hole cards, so the best is Ac Ad with the whole flop: three aces, seven, two. With
    // four kings on the board only three can be used, and the hand adds its two highest cards, Ac
    // and 4s.
    const Case cases[] = {
        {"one heart in the hand makes no flush", "Ah Kc Qd Js", "2h 5h 8h Th 3c", WinningCodition::HighCard,
         "Ah Kc Th 8h 5h"},
        {"two hearts in the hand make the flush", "Ah Kh Qd Js", "2h 5h 8h Th 3c", WinningCodition::Flush,
         "Ah Kh Th 8h 5h"},
        {"four of a kind on the board plays as three", "Ac 2d 3h 4s", "Kc Kd Kh Ks 9d", WinningCodition::ThreeofaKind,
         "Kc Kd Kh Ac 4s"},
        {"four aces in the hand are one pair", "Ac Ad Ah As", "2c 7d 9h Jc Kd", WinningCodition::Pair,
         "Ac Ad Kd Jc 9h"},
        {"a straight with two from the hand", "9c Th 2d 2s", "Jd Qs Kh 3c 4d", WinningCodition::Straight,
         "Kh Qs Jd Th 9c"},
        {"one card of the hand does not complete the board's straight", "9c 2h 2d 3s", "Td Js Qh Kc 5d",
         WinningCodition::Pair, "2h 2d Kc Qh Js"},
        {"the whole flop with a pair from the hand is no full house", "Ac Ad 7h 7d", "As 7c 2d",
         WinningCodition::ThreeofaKind, "Ac Ad As 7c 2d"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto value = HandEvaluator::EvaluateOmaha(Cards(test.hole), Cards(test.board));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->Category, test.category);
        EXPECT_EQ(Text(value->Cards), test.five);
    }
}
