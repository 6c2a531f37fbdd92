// Side pots, uncalled bets, split pots and rake, with amounts worked out by hand.
#include <gtest/gtest.h>

#include "holdem/Chips.h"
#include "holdem/PotBuilder.h"
#include "holdem/PotSplitter.h"
#include "tests/holdem/HoldemPrinters.h"

using holdem::Chips;
using holdem::Pot;
using holdem::PotBuilder;
using holdem::PotSplitter;
using holdem::RakeRule;
using holdem::SeatContribution;
using holdem::SeatWin;
using holdem::UncalledBet;

namespace {
SeatContribution In(int seat, int amount) { return {seat, Decimal(amount), false}; }
SeatContribution Out(int seat, int amount) { return {seat, Decimal(amount), true}; }
}  // namespace

TEST(PotTest, NineSeatsWithTwoAllInsMakeAMainPotAndTwoSidePots) {
    // Seat 1 all-in for 150 and seat 2 for 400; seats 3 and 4 went on to 1,000 each; seat 7 folded
    // after putting in 200, seat 0 after 150, the blinds (5 and 6) before the flop, seat 8 at once.
    const std::vector<SeatContribution> hand = {Out(0, 150), In(1, 150), In(2, 400),   In(3, 1000), In(4, 1000),
                                                Out(5, 10),  Out(6, 5),  Out(7, 200), Out(8, 0)};
    const auto layout = PotBuilder::Build(hand);
    EXPECT_FALSE(layout.Uncalled);
    // Main: 150 from each of seats 0, 1, 2, 3, 4 and 7, plus the blinds 10 and 5 = 915.
    // Side 1: 250 from each of seats 2, 3 and 4, plus 50 more of seat 7 = 800.
    // Side 2: 600 from each of seats 3 and 4 = 1,200.
    const std::vector<Pot> expected = {
        {Decimal(915), {1, 2, 3, 4}}, {Decimal(800), {2, 3, 4}}, {Decimal(1200), {3, 4}}};
    EXPECT_EQ(layout.Pots, expected);
}

TEST(PotTest, TheBetNobodyCalledGoesBack) {
    struct Case {
        const char* name;
        std::vector<SeatContribution> contributions;
        std::optional<UncalledBet> uncalled;
        std::vector<Pot> pots;
    };
    const std::vector<Case> cases = {
        {"called all-in for less", {In(0, 300), In(1, 100)}, UncalledBet{0, Decimal(200)}, {{Decimal(200), {0, 1}}}},
        {"everyone folded to a bet", {In(3, 500), Out(1, 200), Out(2, 50)}, UncalledBet{3, Decimal(300)},
         {{Decimal(450), {3}}}},
        {"the big blind's walk", {Out(0, 5), In(1, 10)}, UncalledBet{1, Decimal(5)}, {{Decimal(10), {1}}}},
        {"two seats at the top: all called", {In(0, 300), In(1, 300), In(2, 100)}, std::nullopt,
         {{Decimal(300), {0, 1, 2}}, {Decimal(400), {0, 1}}}},
        // A seat that left with the highest bet forfeits it into the pot.
        {"the highest bettor folded", {Out(0, 100), In(1, 60), In(2, 60)}, std::nullopt, {{Decimal(220), {1, 2}}}},
        {"nothing put in", {}, std::nullopt, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto layout = PotBuilder::Build(test.contributions);
        EXPECT_EQ(layout.Uncalled, test.uncalled);
        EXPECT_EQ(PotBuilder::Uncalled(test.contributions), test.uncalled);
        EXPECT_EQ(layout.Pots, test.pots);
    }
}

TEST(PotTest, SplitPotsGiveTheOddChipsToTheFirstWinnersLeftOfTheButton) {
    const RakeRule noRake;
    const Pot pot{Decimal(101), {2, 6}};
    const std::vector<int> winners = {2, 6};
    // Button on 4: seat 6 is first to its left, seat 2 comes after seats 7, 8, 0 and 1.
    EXPECT_EQ(PotSplitter::Split(pot, winners, 4, 9, noRake).Wins,
              (std::vector<SeatWin>{{6, Decimal(51)}, {2, Decimal(50)}}));
    EXPECT_EQ(PotSplitter::Split(pot, winners, 1, 9, noRake).Wins,
              (std::vector<SeatWin>{{2, Decimal(51)}, {6, Decimal(50)}}));
    // The button's own seat is the last one left of it.
    EXPECT_EQ(PotSplitter::Split(pot, winners, 6, 9, noRake).Wins,
              (std::vector<SeatWin>{{2, Decimal(51)}, {6, Decimal(50)}}));
    const std::vector<int> three = {0, 3, 4};
    EXPECT_EQ(PotSplitter::Split({Decimal(200), three}, three, 3, 5, noRake).Wins,
              (std::vector<SeatWin>{{4, Decimal(67)}, {0, Decimal(67)}, {3, Decimal(66)}}));
}

TEST(PotTest, RakeComesOffEachPotInWholeChipsOnlyAfterAFlop) {
    const std::vector<int> one = {3};
    const Pot main{Decimal(915), {1, 2, 3, 4}};
    // 3% of 915 is 27.45: 27 chips.
    auto award = PotSplitter::Split(main, one, 0, 9, {Decimal(3), true});
    EXPECT_EQ(award.Rake, Decimal(27));
    EXPECT_EQ(award.Wins, (std::vector<SeatWin>{{3, Decimal(888)}}));
    award = PotSplitter::Split(main, one, 0, 9, {Decimal(3), false});
    EXPECT_EQ(award.Rake, Decimal());
    EXPECT_EQ(award.Wins, (std::vector<SeatWin>{{3, Decimal(915)}}));
    // 5% is 45.75: 45 chips; 870 shared by four is 217 each and two odd chips.
    const std::vector<int> four = {1, 2, 3, 4};
    award = PotSplitter::Split(main, four, 2, 9, {*Decimal::Parse("5.0"), true});
    EXPECT_EQ(award.Rake, Decimal(45));
    EXPECT_EQ(award.Wins,
              (std::vector<SeatWin>{{3, Decimal(218)}, {4, Decimal(218)}, {1, Decimal(217)}, {2, Decimal(217)}}));
    award = PotSplitter::Split(main, {}, 2, 9, {Decimal(3), true});
    EXPECT_EQ(award.Rake, Decimal());
    EXPECT_TRUE(award.Wins.empty());
}

TEST(PotTest, ChipsAreWholeNumbers) {
    EXPECT_TRUE(Chips::IsWhole(Decimal(10)));
    EXPECT_TRUE(Chips::IsWhole(*Decimal::Parse("10.00")));
    EXPECT_TRUE(Chips::IsWhole(Decimal(0)));
    EXPECT_FALSE(Chips::IsWhole(*Decimal::Parse("10.5")));
    EXPECT_FALSE(Chips::IsWhole(Decimal(-1)));
    EXPECT_FALSE(Chips::IsWhole(*Decimal::Parse("1e25")));
    EXPECT_EQ(Chips::Whole(*Decimal::Parse("10.99")).ToString(), "10");
    EXPECT_EQ(Chips::Whole(*Decimal::Parse("-3")), Decimal());
    EXPECT_EQ(Chips::PercentOf(Decimal(100), *Decimal::Parse("2.5")), Decimal(2));
    EXPECT_EQ(Chips::PercentOf(Decimal(100), Decimal(-3)), Decimal());
}
