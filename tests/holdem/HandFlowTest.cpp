// A hand from the blinds to its end: turn order, when rounds and the hand end, returned bets,
// players leaving, and the pots and shares at the end.
#include <gtest/gtest.h>

#include "holdem/HoldemHand.h"
#include "holdem/PotBuilder.h"
#include "holdem/PotSplitter.h"
#include "tests/holdem/HandScript.h"
#include "tests/support/LogCapture.h"

using holdem::BettingType;
using holdem::HandStage;
using holdem::Street;
using holdem::UncalledBet;

namespace {
// Short names let a script step read as seat, action, amount. The amount is the chips put in by
// that action, not the seat's total for the street: after a blind of 10, a call of a bet of 95 is
// written as 85.
constexpr auto Bet = BettingType::Bet;
constexpr auto Check = BettingType::Check;
constexpr auto Call = BettingType::Call;
constexpr auto Raise = BettingType::Raise;
constexpr auto AllIn = BettingType::AllIn;
constexpr auto Fold = BettingType::Fold;
}  // namespace

TEST(HandFlowTest, HeadsUpTheButtonActsFirstBeforeTheFlopAndLastAfterIt) {
    auto hand = Deal({1000, 1000}, 1);
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->Blinds().SmallBlind, 1);
    EXPECT_EQ(hand->Blinds().BigBlind, 0);
    EXPECT_EQ(hand->StreetBet(1), Decimal(5));
    EXPECT_EQ(hand->StreetBet(0), Decimal(10));
    EXPECT_EQ(hand->SeatToAct(), 1);
    // The small blind adds 5 to reach 10, yet the round is not over until the big blind has also
    // had its turn.
    Play(*hand, {{1, Call, 5}, {0, Check}});
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_FALSE(hand->SeatToAct());

    for (Street street : {Street::Flop, Street::Turn, Street::River}) {
        ASSERT_TRUE(hand->StartNextStreet());
        EXPECT_EQ(hand->CurrentStreet(), street);
        EXPECT_EQ(hand->SeatToAct(), 0);
        // The next street is refused while a seat still has to act, so StreetOver has to be
        // reached first.
        EXPECT_FALSE(hand->StartNextStreet());
        if (street == Street::River) {
            // Seat 0 has 40 in and adds 60 to match the raise to 100. With the 10 from before the
            // flop each seat has paid 110, which gives the pot of 220 and the stacks of 890.
            Play(*hand, {{0, Bet, 40}, {1, Raise, 100}, {0, Call, 60}});
        } else {
            Play(*hand, {{0, Check}, {1, Check}});
        }
    }
    EXPECT_EQ(hand->Stage(), HandStage::Showdown);
    EXPECT_EQ(hand->Pot(), Decimal(220));
    EXPECT_EQ(hand->Stack(0), Decimal(890));
    EXPECT_EQ(hand->Stack(1), Decimal(890));
    EXPECT_FALSE(hand->ReturnedBet());
    EXPECT_FALSE(hand->StartNextStreet());
    EXPECT_FALSE(hand->Act(0, Check, Decimal()).Accepted);
}

TEST(HandFlowTest, TheRoundGoesOnUntilTheLastRaiseIsCalled) {
    auto hand = Deal({1000, 1000, 1000}, 0);
    ASSERT_TRUE(hand);
    // Seat 1 has posted 5, so its 90 makes 95, and seat 2 adds 85 to its blind of 10. Seat 0 has
    // 30 in and acts again because of the raise, owing 65. Three times 95 is the pot of 285.
    Play(*hand, {{0, Raise, 30}, {1, Raise, 90}, {2, Call, 85}});
    EXPECT_EQ(hand->SeatToAct(), 0);
    EXPECT_EQ(hand->Options().minBet, Decimal(65));
    Play(*hand, {{0, Call, 65}});
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_EQ(hand->Pot(), Decimal(285));
    ASSERT_TRUE(hand->StartNextStreet());
    EXPECT_EQ(hand->SeatToAct(), 1);
}

TEST(HandFlowTest, WhenEveryoneFoldsTheBetNobodyCalledComesBack) {
    struct Case {
        const char* name;
        std::vector<int> stacks;
        std::vector<HandStep> steps;
        int winner;
        UncalledBet returned;
        int pot;
    };
    // The part of the last bet above the next highest one goes back. When all fold to the big
    // blind, its 10 stands against a small blind of 5, so 5 returns and the pot is 10. The raise
    // to 30 is matched only up to the big blind's 10, so 20 returns and 10 + 5 + 10 = 25 stays.
    // The turn bet met no chips at all and returns whole.
    const Case cases[] = {
        {"everyone folds to the big blind", {1000, 1000, 1000}, {{0, Fold}, {1, Fold}}, 2, {2, Decimal(5)}, 10},
        {"everyone folds to a raise", {1000, 1000, 1000, 1000}, {{3, Raise, 30}, {0, Fold}, {1, Fold}, {2, Fold}}, 3,
         {3, Decimal(20)}, 25},
        {"everyone folds to a bet on the turn", {1000, 1000, 1000},
         {{0, Call, 10}, {1, Call, 5}, {2, Check}, {NextStreet}, {1, Check}, {2, Check}, {0, Check}, {NextStreet},
          {1, Bet, 100}, {2, Fold}, {0, Fold}},
         1, {1, Decimal(100)}, 30},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto hand = Deal(test.stacks, 0);
        ASSERT_TRUE(hand);
        Play(*hand, test.steps);
        EXPECT_EQ(hand->Stage(), HandStage::Uncontested);
        EXPECT_EQ(hand->SeatsInHand(), std::vector<int>{test.winner});
        EXPECT_EQ(hand->ReturnedBet(), test.returned);
        EXPECT_EQ(hand->Pot(), Decimal(test.pot));
        // The contributions already leave out the returned bet, so the builder finds nothing
        // uncalled and makes one pot that only the winner can take.
        const auto layout = holdem::PotBuilder::Build(hand->Contributions());
        EXPECT_FALSE(layout.Uncalled);
        EXPECT_EQ(layout.Pots, (std::vector<holdem::Pot>{{Decimal(test.pot), {test.winner}}}));
    }
}

TEST(HandFlowTest, WithEveryoneAllInTheBoardRunsOutWithoutTurns) {
    auto hand = Deal({1000, 500}, 0);
    ASSERT_TRUE(hand);
    // An all-in step gives no amount: the whole stack goes in. Seat 1 then has 490 left against
    // 990 owed, so all-in and fold are its only choices and the least and the most it can put in
    // are the same.
    Play(*hand, {{0, AllIn}});
    EXPECT_EQ(Describe(hand->Options()), "allin fold min 490 max 490 pot 1010");
    Play(*hand, {{1, AllIn}});
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_EQ(hand->ReturnedBet(), (UncalledBet{0, Decimal(500)}));
    EXPECT_EQ(hand->Stack(0), Decimal(500));
    EXPECT_EQ(hand->Pot(), Decimal(1000));
    // Nobody can bet any more, so each new street is over as soon as it starts. The deal still has
    // to be asked for street by street, and only the river turns the stage into Showdown.
    Play(*hand, {{NextStreet}, {NextStreet}});
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_FALSE(hand->SeatToAct());
    Play(*hand, {{NextStreet}});
    EXPECT_EQ(hand->CurrentStreet(), Street::River);
    EXPECT_EQ(hand->Stage(), HandStage::Showdown);
    EXPECT_EQ(hand->Pot(), Decimal(1000));
}

TEST(HandFlowTest, ShortBlinds) {
    // The button's small blind is all it has: the big blind's excess comes back before anyone acts.
    auto hand = Deal({3, 1000}, 0);
    ASSERT_TRUE(hand);
    EXPECT_TRUE(hand->IsAllIn(0));
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_EQ(hand->ReturnedBet(), (UncalledBet{1, Decimal(7)}));
    EXPECT_EQ(hand->Pot(), Decimal(6));

    // A big blind all-in for 4 still costs the others the full blind of 10.
    hand = Deal({1000, 1000, 4}, 0);
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->Options().minBet, Decimal(10));
    Play(*hand, {{0, Call, 10}, {1, Call, 5}});
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_FALSE(hand->ReturnedBet());
    // Seat 2 can win only 4 from each player, which makes the first pot 3 x 4 = 12. The other 6
    // from seats 0 and 1 form a second pot of 12 that seat 2 has no claim to.
    EXPECT_EQ(holdem::PotBuilder::Build(hand->Contributions()).Pots,
              (std::vector<holdem::Pot>{{Decimal(12), {0, 1, 2}}, {Decimal(12), {0, 1}}}));
    ASSERT_TRUE(hand->StartNextStreet());
    EXPECT_EQ(hand->SeatToAct(), 1);
}

TEST(HandFlowTest, ASeatThatLeavesFoldsAtOnce) {
    auto hand = Deal({1000, 1000, 1000, 1000}, 0);
    ASSERT_TRUE(hand);
    // Seat 1 leaves out of turn, so the turn stays with seat 3. Leaving twice, or from a seat that
    // was never dealt in, is refused.
    EXPECT_TRUE(hand->Withdraw(1));
    EXPECT_EQ(hand->SeatToAct(), 3);
    EXPECT_FALSE(hand->Withdraw(1));
    EXPECT_FALSE(hand->Withdraw(7));
    Play(*hand, {{3, Call, 10}});
    // Here the seat whose turn it is leaves, so the turn moves on, past the folded seat 1 to the
    // big blind.
    EXPECT_TRUE(hand->Withdraw(0));
    EXPECT_EQ(hand->SeatToAct(), 2);
    Play(*hand, {{2, Check}});
    EXPECT_EQ(hand->Stage(), HandStage::StreetOver);
    EXPECT_TRUE(hand->Withdraw(3));
    EXPECT_EQ(hand->Stage(), HandStage::Uncontested);
    EXPECT_EQ(hand->SeatsInHand(), std::vector<int>{2});
    // The last seat left has won the pot and can no longer withdraw. The pot holds the 5 that seat
    // 1 left behind and 10 each from seats 2 and 3.
    EXPECT_FALSE(hand->Withdraw(2));
    EXPECT_EQ(hand->Pot(), Decimal(25));

    // The last seat able to bet leaves a bet unanswered: it is called all the same by the all-in.
    hand = Deal({1000, 300, 1000}, 0);
    ASSERT_TRUE(hand);
    Play(*hand, {{0, Raise, 100}, {1, AllIn}});
    EXPECT_TRUE(hand->Withdraw(0));
    // Seat 2 has only its blind of 10 in against the all-in of 300, so it still owes an answer.
    EXPECT_EQ(hand->SeatToAct(), 2);
}

TEST(HandFlowTest, NineSeatsWithTwoAllInsEndInTwoSidePotsAndShares) {
    // Button 8, blinds 0 and 1; seat 1 has 150, seat 2 has 400.
    auto hand = Deal({1000, 150, 400, 2000, 2000, 1000, 1000, 1000, 1000}, 8);
    ASSERT_TRUE(hand);
    // After the flop seat 1 puts in its last 140 and seat 2 its last 390, each on top of the 10
    // from before the flop. The all-ins cap what those seats can win, and the turn bet of 500 is
    // then between seats 3 and 4 alone.
    Play(*hand, {{2, Call, 10}, {3, Call, 10}, {4, Call, 10}, {5, Fold}, {6, Fold}, {7, Fold}, {8, Fold}, {0, Call, 5},
                 {1, Check}, {NextStreet}, {0, Check}, {1, AllIn}, {2, AllIn}, {3, Call, 390}, {4, Call, 390},
                 {0, Fold}, {NextStreet}, {3, Bet, 500}, {4, Call, 500}, {NextStreet}, {3, Check}, {4, Check}});
    ASSERT_EQ(hand->Stage(), HandStage::Showdown);
    EXPECT_FALSE(hand->ReturnedBet());

    // Main: 150 from each of seats 1 to 4 and seat 0's 10 = 610; side 1: 250 from seats 2 to 4 =
    // 750; side 2: 500 from seats 3 and 4 = 1,000.
    const auto layout = holdem::PotBuilder::Build(hand->Contributions());
    ASSERT_EQ(layout.Pots, (std::vector<holdem::Pot>{{Decimal(610), {1, 2, 3, 4}}, {Decimal(750), {2, 3, 4}},
                                                      {Decimal(1000), {3, 4}}}));
    // Seat 1 wins the main pot, seat 2 the first side pot, seats 3 and 4 split the last; 3% rake.
    const holdem::RakeRule rake{Decimal(3), true};
    // The winners of the last pot are listed as 4, 3 but the shares come back as 3, 4, so the
    // order of the awards does not follow this list.
    const std::vector<std::vector<int>> winners = {{1}, {2}, {4, 3}};
    const std::vector<std::vector<holdem::SeatWin>> shares = {
        {{1, Decimal(592)}}, {{2, Decimal(728)}}, {{3, Decimal(485)}, {4, Decimal(485)}}};
    // The rake is rounded down to whole chips for each pot: 3% of 610 is 18.3 and gives 18, and 3%
    // of 750 is 22.5 and gives 22. The winners share what is left, so 1,000 - 30 = 970 makes 485
    // each.
    const std::vector<Decimal> rakes = {Decimal(18), Decimal(22), Decimal(30)};
    Decimal paid;
    for (size_t pot = 0; pot < layout.Pots.size(); ++pot) {
        const auto award = holdem::PotSplitter::Split(layout.Pots[pot], winners[pot], 8, 9, rake);
        EXPECT_EQ(award.Wins, shares[pot]);
        EXPECT_EQ(award.Rake, rakes[pot]);
        paid += award.Rake;
        for (const auto& win : award.Wins) paid += win.Amount;
    }
    // Wins and rake of all three pots together must give back the 2,360 chips of the hand, so
    // rounding neither loses nor creates one.
    EXPECT_EQ(paid, hand->Pot());
}

TEST(HandFlowTest, RefusesAHandThatCannotBeDealt) {
    struct Case {
        const char* name;
        holdem::HandRules rules;
        std::vector<holdem::HandPlayer> players;
        int button;
    };
    const std::vector<holdem::HandPlayer> two = {{0, Decimal(100)}, {1, Decimal(100)}};
    // Each case breaks one rule and keeps the others, so a refusal can be put down to that rule.
    const Case cases[] = {
        {"one player", Blinds(5, 10), {{0, Decimal(100)}}, 0},
        {"a seat twice", Blinds(5, 10), {{0, Decimal(100)}, {0, Decimal(100)}}, 0},
        {"an empty stack", Blinds(5, 10), {{0, Decimal(100)}, {1, Decimal(0)}}, 0},
        {"part of a chip", Blinds(5, 10), {{0, Decimal(100)}, {1, *Decimal::Parse("99.5")}}, 0},
        {"the button on no one", Blinds(5, 10), two, 4},
        {"a small blind above the big one", Blinds(20, 10), two, 0},
        {"no small blind", Blinds(0, 10), two, 0},
        {"a blind of part of a chip", {*Decimal::Parse("0.5"), Decimal(1)}, two, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new capture for each case keeps the warning of one case from standing in for that of
        // another.
        LogCapture log;
        EXPECT_FALSE(holdem::HoldemHand::Begin(test.rules, test.players, test.button));
        EXPECT_TRUE(log.Contains("Holdem: no hand", LogLevel::Warning));
    }
}
