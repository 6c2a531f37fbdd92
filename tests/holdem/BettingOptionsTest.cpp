// What the seat on turn is offered, and what it is refused, from a table of hands played so far.
#include <gtest/gtest.h>

#include "holdem/HoldemHand.h"
#include "tests/holdem/HandScript.h"

using holdem::BettingLimit;
using holdem::BettingType;

namespace {
constexpr auto Bet = BettingType::Bet;
constexpr auto Check = BettingType::Check;
constexpr auto Call = BettingType::Call;
constexpr auto Raise = BettingType::Raise;
constexpr auto AllIn = BettingType::AllIn;
constexpr auto Fold = BettingType::Fold;
// The blinds match the other cases, so a pot-limit figure can be set beside its counterpart: the
// first raise stops at 35 here.
const holdem::HandRules PotLimit = Blinds(5, 10, BettingLimit::PotLimit);
const std::vector<int> FourSeats = {1000, 1000, 1000, 1000};
}  // namespace

TEST(BettingOptionsTest, TheSeatOnTurnIsOfferedWhatTheRulesAllow) {
    // Amounts in the options text are chips the seat adds now, not its total for the street:
    // heads-up, the button has posted 5 of 1000, so it calls with 5 and can put in at most 995.
    // With a bet to answer, min is the price of the call; otherwise it is the smallest bet or
    // raise. Both are cut to the stack when that is shorter.
    struct Case {
        const char* name;
        std::vector<int> stacks;
        int button;
        holdem::HandRules rules;
        std::vector<HandStep> steps;
        int toAct;
        const char* options;
        // Call and raise together, in chips added now, or 0 where neither a bet nor a raise is
        // offered. With 30 to call after a raise of 20 it is 30 + 20 = 50.
        int smallestRaise;
    };
    // A full raise sets the least size of the next, and a shorter all-in adds to the price without
    // reopening the betting to those who have acted. A raise from 10 to 100 is 90, so an all-in to
    // 150 adds only 50 and seat 0 may just call; all-ins to 150 and then 205 add 105, which is
    // over 90 and reopens it. Under pot limit the most is the call plus the pot after that call:
    // with 35 to call into 50, 35 + 85 = 120.
    const Case cases[] = {
        {"heads-up the button posts the small blind and acts first", {1000, 1000}, 0, Blinds(5, 10), {}, 0,
         "call raise allin fold min 5 max 995 pot 15", 15},
        {"the big blind's option after a call", {1000, 1000}, 0, Blinds(5, 10), {{0, Call, 5}}, 1,
         "check raise allin fold min 10 max 990 pot 20", 10},
        {"three-handed the button acts first before the flop", {1000, 1000, 1000}, 0, Blinds(5, 10), {}, 0,
         "call raise allin fold min 10 max 1000 pot 15", 20},
        {"a raise of 20 over the blind makes 20 the next minimum raise", FourSeats, 0, Blinds(5, 10),
         {{3, Raise, 30}}, 0,
         "call raise allin fold min 30 max 1000 pot 45", 50},
        {"after the flop the first seat left of the button may bet the big blind", {1000, 1000}, 0, Blinds(5, 10),
         {{0, Call, 5}, {1, Check}, {NextStreet}}, 1, "check bet allin fold min 10 max 990 pot 20", 10},
        {"a short all-in does not reopen the betting", {1000, 150, 1000}, 0, Blinds(5, 10),
         {{0, Raise, 100}, {1, AllIn}, {2, Call, 140}}, 0, "call fold min 50 max 50 pot 400", 0},
        {"a seat yet to act may raise a short all-in", {1000, 150, 1000}, 0, Blinds(5, 10),
         {{0, Raise, 100}, {1, AllIn}}, 2, "call raise allin fold min 140 max 990 pot 260", 230},
        {"short all-ins that add up to a full raise reopen it", {150, 205, 1000, 1000, 1000}, 0, Blinds(5, 10),
         {{3, Raise, 100}, {4, Call, 100}, {0, AllIn}, {1, AllIn}, {2, Fold}}, 3,
         "call raise allin fold min 105 max 900 pot 565", 195},
        {"a stack below the call can only go all-in", {1000, 50}, 0, Blinds(5, 10), {{0, Raise, 200}}, 1,
         "allin fold min 40 max 40 pot 215", 0},
        {"a stack below the big blind can only check or go all-in", {1000, 15}, 0, Blinds(5, 10),
         {{0, Call, 5}, {1, Check}, {NextStreet}}, 1, "check allin fold min 5 max 5 pot 20", 0},
        {"nobody left to answer a raise: only the call", {1000, 300, 1000}, 0, Blinds(5, 10),
         {{0, Raise, 100}, {1, AllIn}, {2, Fold}}, 0, "call fold min 200 max 200 pot 410", 0},
        {"pot limit: the first raise is at most the pot", FourSeats, 0, PotLimit, {}, 3,
         "call raise fold min 10 max 35 pot 15", 20},
        {"pot limit: after a pot-sized raise", FourSeats, 0, PotLimit, {{3, Raise, 35}}, 0,
         "call raise fold min 35 max 120 pot 50", 60},
        {"pot limit: a stack under the limit may go all-in", {100, 1000, 1000, 1000}, 0, PotLimit, {{3, Raise, 35}}, 0,
         "call raise allin fold min 35 max 100 pot 50", 60},
        {"pot limit: a bet after the flop is at most the pot", {1000, 1000}, 0, PotLimit,
         {{0, Call, 5}, {1, Check}, {NextStreet}}, 1, "check bet fold min 10 max 20 pot 20", 10},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto hand = Deal(test.stacks, test.button, test.rules);
        ASSERT_TRUE(hand);
        Play(*hand, test.steps);
        // The steps must have led to the seat the case is about; otherwise the options compared
        // below would belong to another seat.
        ASSERT_EQ(hand->SeatToAct(), test.toAct);
        EXPECT_EQ(Describe(hand->Options()), test.options);
        EXPECT_EQ(hand->Options().SmallestRaise, Decimal(test.smallestRaise));
    }
}

TEST(BettingOptionsTest, AnActionNotOfferedOrOutOfBoundsChangesNothing) {
    struct Case {
        const char* name;
        std::vector<int> stacks;
        std::vector<HandStep> steps;
        int seat;
        BettingType type;
        // Kept as text so that part of a chip, such as 50.5, reaches Act exactly.
        const char* amount;
        const char* refusal;
    };
    // Seat 3 puts in 30, so seat 0 may call with 30 or raise with 50 to 1000, the bounds the
    // refusals quote.
    const std::vector<HandStep> raised = {{3, Raise, 30}};
    // The all-in to 150 is 50 over the 100 before it, less than the raise of 90, so seat 0 is left
    // with a call or a fold.
    const std::vector<HandStep> shortAllIn = {{0, Raise, 100}, {1, AllIn}, {2, Call, 140}};
    const Case cases[] = {
        {"another seat", FourSeats, raised, 1, Call, "30", "Call: seat 1 is not on turn"},
        {"a check facing a bet", FourSeats, raised, 0, Check, "0", "Check: not offered"},
        {"a bet where there is one", FourSeats, raised, 0, Bet, "50", "Bet: not offered"},
        {"a raise under the minimum", FourSeats, raised, 0, Raise, "49",
         "Raise: 49 is not whole chips from 50 to 1000"},
        {"a raise over the stack", FourSeats, raised, 0, Raise, "1001",
         "Raise: 1001 is not whole chips from 50 to 1000"},
        {"a raise of part of a chip", FourSeats, raised, 0, Raise, "50.5", "Raise: 50.5 is not whole chips"},
        {"a call of another amount", FourSeats, raised, 0, Call, "20", "Call: 20 is not the amount to call 30"},
        {"an all-in raise of a short all-in", {1000, 150, 1000}, shortAllIn, 0, AllIn, "900", "AllIn: not offered"},
        {"a raise of a short all-in", {1000, 150, 1000}, shortAllIn, 0, Raise, "200", "Raise: not offered"},
        {"a hand already won", FourSeats, {{3, Fold}, {0, Fold}, {1, Fold}}, 2, Check, "0", "Check: no betting now"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto hand = Deal(test.stacks, 0);
        ASSERT_TRUE(hand);
        Play(*hand, test.steps);
        // Taken before the refused action so that turn, offer, stack and pot can each be shown to
        // be unchanged after it.
        const auto toAct = hand->SeatToAct();
        const std::string options = Describe(hand->Options());
        const Decimal stack = hand->Stack(test.seat);
        const Decimal pot = hand->Pot();

        const auto result = hand->Act(test.seat, test.type, *Decimal::Parse(test.amount));
        EXPECT_FALSE(result.Accepted);
        EXPECT_NE(result.Refusal.find(test.refusal), std::string::npos) << result.Refusal;
        EXPECT_EQ(hand->SeatToAct(), toAct);
        EXPECT_EQ(Describe(hand->Options()), options);
        EXPECT_EQ(hand->Stack(test.seat), stack);
        EXPECT_EQ(hand->Pot(), pot);
    }
}

TEST(BettingOptionsTest, BettingTheWholeStackIsAnAllInWhateverItCarries) {
    // Deal is given no rules here, and the figures below follow from blinds of 5 and 10: the
    // button keeps 995 and the other seat 990.
    auto hand = Deal({1000, 1000}, 0);
    ASSERT_TRUE(hand);
    // 995 is the whole stack left, so the hand turns the Raise into an AllIn and reports that type
    // back.
    const auto raise = hand->Act(0, Raise, Decimal(995));
    EXPECT_TRUE(raise.Accepted);
    EXPECT_EQ(raise.Type, AllIn);
    EXPECT_EQ(raise.Amount, Decimal(995));
    EXPECT_TRUE(hand->IsAllIn(0));
    // An AllIn takes the stack whatever amount comes with it: 1 is asked for and 990 goes in.
    const auto call = hand->Act(1, AllIn, Decimal(1));
    EXPECT_TRUE(call.Accepted);
    EXPECT_EQ(call.Amount, Decimal(990));
    EXPECT_EQ(hand->Stack(1), Decimal());
}

TEST(BettingOptionsTest, BettingNamesAreTheOnesThatTravel) {
    for (BettingType type : {Bet, Check, Call, Raise, AllIn, Fold}) {
        EXPECT_EQ(holdem::ParseBettingType(holdem::BettingTypeName(type)), type);
    }
    EXPECT_EQ(holdem::BettingTypeName(AllIn), "AllIn");
    // The match is exact in case, and a name outside the six types gives no value.
    EXPECT_FALSE(holdem::ParseBettingType("allin"));
    EXPECT_FALSE(holdem::ParseBettingType("Check_Fold"));
}
