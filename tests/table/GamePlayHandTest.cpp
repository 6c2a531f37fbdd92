// Blinds, deal, turns with the 15-second warning, bets, folds and the hand history.
#include <gtest/gtest.h>

#include "settings/Preferences.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TableFixture.h"

namespace {
// Ravi (local, slot 0), Asha (slot 1) and Neel (slot 2) at a five-seat cash table.
struct HandTable : TableFixture {
    HandTable() {
        // The room counts three players, matching the three records seated next. Slots 3 and 4
        // stay empty, so a deal or a turn for seat number 4 meets a seat that is not shown.
        SetRoom(3);
        StartTable(Table("HoldemTable", 5, "Cash", 20, 10),
                   {Player(1, "Ravi", 0, 1000, "D"), Player(2, "Asha", 1), Player(3, "Neel", 2)});
    }

    // Feeds event 7. The actor number becomes the account id, so actor 2 is "1002", while the
    // position is the seat number and is passed on its own; callers must keep the two in step, as
    // in Turn(2, 1) for Asha.
    void Turn(int actor, int position, const std::string& pot = "100", bool canCheck = false) {
        ::TurnHandler turn;
        turn.DbUserId = std::to_string(1000 + actor);
        turn.Position = position;
        // Call and Check exclude each other here, so the default turn offers Fold, Call, Raise and
        // AllIn.
        turn.CanCall = !canCheck;
        turn.CanCheck = canCheck;
        turn.CanRaise = true;
        turn.CanAllIn = true;
        turn.minBet = 20;
        turn.maxBet = 1000;
        // The parse result is dereferenced unchecked, so the pot text must be a valid number.
        turn.currentPotAmount = *Decimal::Parse(pot);
        FeedRecord(7, turn);
    }
    // Feeds event 8, whose user id is the account id ("1001"), not the room id. The amount is
    // pasted in without quotes, so it must be a valid JSON number such as 12.50.
    void Bet(const std::string& userId, const std::string& amount, const std::string& type) {
        Feed(8, R"({"UserId":")" + userId + R"(","BetAmount":)" + amount + R"(,"BetType":")" + type + R"("})");
    }
    // Event 12 is the fold proper and finds its seat by the room id ("room-2"). A fold sent
    // through Bet takes another path and merely ends the turn.
    void Fold(const std::string& userId) { Feed(12, R"({"UserId":")" + userId + R"(","BetAmount":0,"BetType":"Fold"})"); }
    std::string Ring(int slot) const { return Shown(SeatPath(slot) + "/PlayerTurndUI") ? "ring" : "-"; }
};

// The two flags are independent, so a caller can build an entry with one, both or neither.
BootDetectionInfo Blind(const std::string& userId, int amount, bool small, bool big) {
    BootDetectionInfo blind;
    blind.UserId = userId;
    blind.BootAmountDeduct = amount;
    blind.isSmallblind = small;
    blind.isBigblind = big;
    return blind;
}

TEST(GamePlayHand, BlindsWriteTheirEntriesAndAddToThePot) {
    HandTable table;
    // Starting from 5 shows that blinds are added to the pot instead of replacing it: 5 + 25 + 40
    // = 70.
    table.gamePlay->PotAmount = 5;
    // Four kinds of entry: a plain small blind, one with both flags, one with no flag and no
    // amount, and one for a user without a seat.
    table.FeedRecord(3, std::vector<BootDetectionInfo>{Blind("room-2", 25, true, false), Blind("room-3", 40, true, true),
                                                       Blind("room-1", 0, false, false), Blind("room-8", 50, false, true)});
    EXPECT_TRUE(table.gamePlay->TableInfo.IsGameStarted);
    // An entry with both flags is one blind, posted as the big one: one entry, one chip, taken once.
    EXPECT_EQ(table.gamePlay->StatesString, "\nAsha   SmallBlind : 25\nNeel   BigBlind : 40");
    EXPECT_EQ(table.TextAt("States/HistoryView/TextFile"), table.gamePlay->StatesString);
    EXPECT_EQ(table.gamePlay->PotAmount, Decimal(70));  // an unseated player adds nothing
    EXPECT_EQ(table.SeatView(1), "Asha ₹975 chip[sb]:₹25");
    EXPECT_EQ(table.SeatView(2), "Neel ₹960 chip[bb]:₹40");
}

TEST(GamePlayHand, TheDealOpensOnlyTheLocalCardsAndSkipsSeatsNotShown) {
    HandTable table;
    // Seat number 4 is empty, so its cards are skipped. Neel gets four cards, which shows that the
    // hand size follows the message and is not fixed at two.
    table.Feed(5, R"([{"Possition":0,"Cards":[{"cardType":2,"cardNumber":14},{"cardType":0,"cardNumber":10}]},)"
                  R"({"Possition":4,"Cards":[{"cardType":1,"cardNumber":2},{"cardType":1,"cardNumber":3}]},)"
                  R"({"Possition":2,"Cards":[{"cardType":1,"cardNumber":4},{"cardType":1,"cardNumber":5},)"
                  R"({"cardType":1,"cardNumber":6},{"cardType":1,"cardNumber":7}]}])");
    // One sound covers the whole deal, not one for each card or seat.
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/card"), 1u);
    table.driver.AdvanceSeconds(1.2);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1000 D up:Ad,Ts\nAsha ₹1000\nNeel ₹1000 down:4\n-\n-\n");

    table.Feed(5, "[]");  // nothing to deal: no sound either
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/card"), 1u);
}

TEST(GamePlayHand, AnotherPlayersTurnShowsThePreBetRowUnlessTheLocalPlayerIsOut) {
    HandTable table;
    table.Turn(2, 1);
    EXPECT_EQ(table.BettingView(), "prebet");
    EXPECT_EQ(table.Ring(1), "ring");
    table.Fold("room-1");
    table.Turn(3, 2);
    // Ravi has folded, so the pre-bet row stays closed, but the ring still moves on to Neel.
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.Ring(2), "ring");

    // A turn for a seat number that is not shown leaves everything as it is.
    table.Turn(1, 0);
    table.Turn(5, 4);
    // These are still the controls of Ravi's own turn, which opened although he had folded: the
    // turn for seat number 4 neither closed them nor took his ring.
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    EXPECT_EQ(table.Ring(0), "ring");
}

TEST(GamePlayHand, TheLocalTurnOpensTheControlsEvenWhenSittingOut) {
    // Uses the plain fixture because the local player must start as "InActive", which HandTable
    // does not offer.
    TableFixture table;
    table.SetRoom(2);
    table.StartTable(TableFixture::Table("HoldemTable", 5),
                     {TableFixture::Player(1, "Ravi", 0, 700, "P", "InActive"), TableFixture::Player(2, "Asha", 1)});
    EXPECT_EQ(table.SeatView(0), "Ravi ₹700 dim");
    ::TurnHandler turn;
    turn.DbUserId = "1001";
    turn.CanCheck = true;
    turn.CanBet = true;
    turn.currentPotAmount = *Decimal::Parse("45.50");
    table.FeedRecord(7, turn);
    // Fold is offered without a flag of its own; Check and Bet come from the two flags set above.
    EXPECT_EQ(table.BettingView(), "actions:Fold,Check,Bet");
    EXPECT_EQ(table.gamePlay->CurrentPotAmount.ToString(), "45.50");
    // The betting controls take the local balance from the seat and the small blind from the
    // table.
    EXPECT_EQ(BettingOptions::instance->MyCurrentAmount, Decimal(700));
    EXPECT_EQ(BettingOptions::instance->SmallBlind, Decimal(10));
    EXPECT_EQ(BettingOptions::instance->MinBet, Decimal(10));  // no minimum: the small blind
    EXPECT_EQ(table.SeatView(0), "Ravi ₹700 ring dim");
}

TEST(GamePlayHand, TheTurnWarning) {
    const struct {
        const char* name;
        double betAfter;        // seconds into the turn; 0 for no bet
        // The clock of the first turn keeps running. With a second turn at 10 seconds, the warning
        // at 15 comes when that turn is just 5 seconds old.
        double secondTurnAfter; // a second local turn; 0 for none
        bool warned;
    } cases[] = {
        {"a bet within 15 seconds keeps it silent", 14.5, 0, false},
        {"no bet: the warning at 15 seconds", 0, 0, true},
        {"a second turn 10 seconds later hears the first warning", 0, 10, true},
        {"a bet, then a new turn that is still running", 3, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandTable table;
        // Sound starts switched off, so GetIsSound can be true at the end only if the warning
        // switched it on.
        table.driver.Settings().SetInt("KEY_Sound", 0);
        table.Turn(1, 0);
        double elapsed = 0;
        // Takes times counted from the first turn and advances by the difference: from 3 to 10 it
        // moves 7 seconds. Times must not go backwards, so a row needs its bet before its second
        // turn and both before 14.9.
        auto advanceTo = [&](double seconds) {
            table.driver.AdvanceSeconds(seconds - elapsed);
            elapsed = seconds;
        };
        if (c.betAfter > 0) {
            advanceTo(c.betAfter);
            table.Bet("1001", "20", "Call");
        }
        if (c.secondTurnAfter > 0) {
            advanceTo(c.secondTurnAfter);
            table.Turn(1, 0);
        }
        // 14.9 and 15.1 lie on either side of the 15-second mark, so a warning that came early or
        // late would fail.
        advanceTo(14.9);
        EXPECT_FALSE(table.Shown("TimerSound"));
        advanceTo(15.1);
        EXPECT_EQ(table.Shown("TimerSound"), c.warned);
        EXPECT_EQ(Preferences::GetIsSound(), c.warned);
        EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/timer"), c.warned ? 1u : 0u);
    }
}

TEST(GamePlayHand, PlaceBetRaisesTheBetOfTheLocalSeatAfterTheBetSound) {
    HandTable table;
    table.gamePlay->PlaceBet("150.50", "Raise");
    table.gamePlay->PlaceBet("0", "Check");
    // The amount travels as a decimal with its digits kept, so 150.50 does not become 150.5, and
    // the sender is named by the account id.
    EXPECT_EQ(table.RaisedContents(8), (std::vector<std::string>{R"({"UserId":"1001","BetAmount":150.50,"BetType":"Raise"})",
                                                                 R"({"UserId":"1001","BetAmount":0,"BetType":"Check"})"}));
    const auto raised = table.Raised(8);
    EXPECT_TRUE(raised[0].Flag);
    // The event goes to everyone including the sender, whose own seat changes when it returns.
    EXPECT_EQ(raised[0].Receivers, EventReceivers::All);
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/bet"), 2u);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1000 D");  // shown only when it comes back

    LogCapture log;
    // Text that does not parse stops the bet before the sound and the event, so both counts stay
    // at 2.
    table.gamePlay->PlaceBet("lots", "Bet");
    EXPECT_EQ(table.Raised(8).size(), 2u);
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/bet"), 2u);
    EXPECT_TRUE(log.Contains("not a number", LogLevel::Warning));

    table.service.Refuse("RaiseEvent");  // a refused send is dropped
    table.gamePlay->PlaceBet("10", "Call");
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1000 D");
}

TEST(GamePlayHand, ABetIsShownWithItsHistoryEntry) {
    HandTable table;
    table.Turn(1, 0, "75");
    table.Bet("1001", "100", "Call");
    // The turn sets the pot to 75 and the bet adds 100.
    EXPECT_EQ(table.gamePlay->PotAmount, Decimal(175));
    EXPECT_EQ(table.SeatView(0), "Ravi ₹900 D chip[Call]:₹100");
    table.Turn(2, 1);
    // An empty type with amount 0 is written to the history as Check; with 12.50 the name stays
    // blank.
    table.Bet("1002", "0", "");
    table.Bet("1003", "12.50", "");
    table.Bet("1003", "30", "Shove");  // a bet type without a picture
    EXPECT_EQ(table.gamePlay->StatesString,
              "\nRavi    Call : 100\nAsha    Check : 0\nNeel     : 12.50\nNeel    Shove : 30");
    EXPECT_EQ(table.SeatView(1), "Asha ₹1000 chip[]:");
    // Each bet is taken from the balance, 1000 - 12.50 - 30 = 957.5, while the chip shows the
    // latest bet and not the sum.
    EXPECT_EQ(table.SeatView(2), "Neel ₹957.5 chip[]:₹30");
    EXPECT_EQ(table.Ring(1), "-");

    // A fold that comes as a bet only ends the turn.
    table.Turn(2, 1);
    const std::string history = table.gamePlay->StatesString;
    table.Bet("1002", "0", "Fold");
    EXPECT_EQ(table.gamePlay->StatesString, history);
    EXPECT_EQ(table.SeatView(1), "Asha ₹1000 chip[]:");
    EXPECT_EQ(table.Ring(1), "-");
    // A bet from an account with no seat changes nothing.
    table.Bet("1009", "40", "Bet");
    EXPECT_EQ(table.gamePlay->StatesString, history);
}

TEST(GamePlayHand, AFoldIsShownOnTheSeatWithTheRoomUserId) {
    HandTable table;
    table.Turn(2, 1);
    // The pre-bet row is open because it is Asha's turn. The choice made here must survive her
    // fold and be cleared by the local one.
    ASSERT_TRUE(table.Click("BettingControls/PreBetOptions/BeforeCall"));
    table.Fold("room-2");
    EXPECT_EQ(table.SeatView(1), "Asha ₹1000 dim");
    EXPECT_EQ(table.gamePlay->StatesString, "\nAsha  Fold");
    EXPECT_EQ(BettingOptions::instance->AssignedBetOption, assignedBetOption::Call);  // not the local player's
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/fold"), 1u);

    // The local account id closes the local controls, whether or not a seat matches.
    table.Fold("1001");
    // "1001" is an account id and matches no room id, so Ravi's seat is not dimmed and the history
    // gains no line, yet the waiting choice is cleared.
    EXPECT_EQ(BettingOptions::instance->AssignedBetOption, assignedBetOption::None);
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1000 D");
    EXPECT_EQ(table.gamePlay->StatesString, "\nAsha  Fold");
}
}  // namespace
