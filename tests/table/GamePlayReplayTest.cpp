// Recorded hands replayed through the fake service, checking what the local player sees.
#include <gtest/gtest.h>

#include "settings/Constants.h"
#include "table/GamePlay.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "table/MySeat.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TableFixture.h"

namespace {
// Feeds a fixture line by line; `To(n)` feeds up to and including line n.
struct Replay {
    TableFixture& table;
    std::vector<RecordedTableEvent> events;
    size_t fed = 0;

    Replay(TableFixture& fixture, const std::string& name) : table(fixture), events(TableFixture::LoadFixture(name)) {}
    void To(size_t line, double secondsAfter = 0.7) {
        ASSERT_LE(line, events.size());
        while (fed < line) table.Feed(events[fed++]);
        table.driver.AdvanceSeconds(secondsAfter);
    }
};

TEST(GamePlayReplay, HeadsUpHandToShowdown) {
    TableFixture table;
    table.SetRoom(2);
    table.Open();
    EXPECT_TRUE(table.Shown("Loader"));
    Replay hand(table, "heads_up_showdown.events");

    hand.To(1);
    EXPECT_TRUE(table.Shown("Seats5"));
    EXPECT_FALSE(table.Shown("Seats9"));
    EXPECT_FALSE(table.Shown("ShareCode"));
    EXPECT_TRUE(table.Shown("Loader"));  // two in the room: the seats come with event 2

    hand.To(2);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹2000 D\n-\nAsha ₹1500\n-\n-\n");
    EXPECT_FALSE(table.Shown("Loader"));
    EXPECT_EQ(table.MessageLine(), "");

    hand.To(4);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1990 D up:Kh,Kc chip[sb]:₹10\n-\nAsha ₹1480 down:2 chip[bb]:₹20\n-\n-\n");
    EXPECT_EQ(table.gamePlay->StatesString, "\nRavi   SmallBlind : 10\nAsha   BigBlind : 20");
    EXPECT_EQ(table.TextAt("States/HistoryView/TextFile"), table.gamePlay->StatesString);

    hand.To(5);  // the local player's turn
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1990 D up:Kh,Kc chip[sb]:₹10 ring");
    ASSERT_TRUE(table.Click("BettingControls/BetOptions/Call"));
    EXPECT_EQ(table.RaisedContents(8), (std::vector<std::string>{R"({"UserId":"1001","BetAmount":10.00,"BetType":"Call"})"}));
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/bet"), 1u);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1990 D up:Kh,Kc chip[sb]:₹10 ring");  // shown when it comes back

    hand.To(6);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1980 D up:Kh,Kc chip[Call]:₹10");
    hand.To(7);
    EXPECT_EQ(table.BettingView(), "prebet");
    EXPECT_EQ(table.SeatView(2), "Asha ₹1480 down:2 chip[bb]:₹20 ring");
    hand.To(8);
    EXPECT_EQ(table.SeatView(2), "Asha ₹1480 down:2 chip[Check]:");

    hand.To(10, 1.1);  // the sweep, then the pot glides to its place
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1980 D up:Kh,Kc\n-\nAsha ₹1480 down:2\n-\n-\n");
    EXPECT_EQ(table.PotsView(), "0:₹40.00");

    hand.To(11, 0.05);  // the flop flips one card every 0.4 seconds
    EXPECT_EQ(table.BoardView(), "Qh . . . .");
    table.driver.AdvanceSeconds(0.4);
    EXPECT_EQ(table.BoardView(), "Qh 7s . . .");
    table.driver.AdvanceSeconds(0.4);
    EXPECT_EQ(table.BoardView(), "Qh 7s 7c . .");

    hand.To(18, 0.05);  // the turn card: only the new card flips
    EXPECT_EQ(table.BoardView(), "Qh 7s 7c 3d .");

    hand.To(31, 1.1);
    EXPECT_EQ(table.PotsView(), "0:₹241.00");
    hand.To(32, 0.1);
    EXPECT_EQ(table.BoardView(), "Qh* 7s* 7c* 3d Ah");
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1879.5 D up:Kh,Kc\n-\nAsha ₹1379.5 up:Qs*,7d*\n-\n-\n");
    EXPECT_EQ(table.PotsView(), "");
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.gamePlay->StatesString,
              "\nRavi   SmallBlind : 10\nAsha   BigBlind : 20\nRavi    Call : 10\nAsha    Check : 0\nAsha    Bet : 40"
              "\nRavi    Call : 40\nAsha    Check : 0\nRavi    Check : 0\nAsha    Check : 0\nRavi    Bet : 60.50"
              "\nAsha    Call : 60.50\nAsha ,   Won : 241.00\nWin reason: Full House");
    table.driver.AdvanceSeconds(6);  // the won amount flies in and counts up
    EXPECT_EQ(table.SeatView(2), "Asha ₹1620.5 up:Qs*,7d*");

    hand.To(33);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1879.5 D\n-\nAsha ₹1620.5\n-\n-\n");
    EXPECT_EQ(table.BoardView(), "-");
    EXPECT_EQ(table.gamePlay->StatesString, "");
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
}

TEST(GamePlayReplay, NineSeatsWithTwoAllInsAndTwoSidePots) {
    TableFixture table;
    table.SetRoom(9);
    table.Open();
    Replay hand(table, "nine_seat_side_pots.events");

    hand.To(2);
    EXPECT_TRUE(table.Shown("Seats9"));
    EXPECT_FALSE(table.Shown("Seats5"));
    EXPECT_EQ(table.SeatView(3), "Meera ₹300");
    hand.To(8);
    EXPECT_EQ(table.SeatView(3), "Meera ₹0 down:2 chip[AllIn]:₹300");
    EXPECT_EQ(table.SeatView(4), "Arjun ₹0 down:2 chip[AllIn]:₹800");
    hand.To(16);
    EXPECT_EQ(table.SeatView(5), "Priya ₹5000 dim");

    hand.To(24, 1.1);
    EXPECT_EQ(table.PotsView(), "0:₹1225.00 1:₹1500.00");
    EXPECT_EQ(table.SeatView(3), "Meera ₹0 down:2");
    EXPECT_EQ(table.SeatView(1), "Asha ₹4975 dim");  // the small blind, folded
    hand.To(33, 1.1);
    EXPECT_EQ(table.PotsView(), "0:₹1225.00 1:₹1500.00 2:₹1000.00");

    hand.To(45, 1.1);
    hand.To(46, 1.0);
    EXPECT_EQ(table.BoardView(), "9h* 9d* 5c* Ks* 2s");
    EXPECT_EQ(table.SeatsView(),
              "Ravi ₹3700 D up:5h*,5d*\nAsha ₹4975 dim\nVikram ₹3700 up:As,Qs\nMeera ₹0 up:9s*,9c*\n"
              "Arjun ₹0 up:Kh*,Kd*\nPriya ₹5000 dim\nKiran ₹5000 dim\nNeha ₹5000 dim\nRohan ₹5000 dim\n");
    EXPECT_EQ(table.PotsView(), "");
    const std::string& history = table.gamePlay->StatesString;
    EXPECT_NE(history.find("\nAsha   SmallBlind : 25\nVikram   BigBlind : 50\nMeera    AllIn : 300\nArjun    AllIn : 800"
                           "\nPriya  Fold\n"),
              std::string::npos);
    EXPECT_TRUE(history.ends_with("\nMeera ,   Won : 1225.00\nMeera , Arjun ,   Won : 1500.00"
                                  "\nMeera , Arjun , Ravi ,   Won : 1000.00\nWin reason: Four of a Kind"))
        << history;
    table.driver.AdvanceSeconds(6);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹4700 D up:5h*,5d*");
    EXPECT_EQ(table.SeatView(3), "Meera ₹1225 up:9s*,9c*");
    EXPECT_EQ(table.SeatView(4), "Arjun ₹1500 up:Kh*,Kd*");

    hand.To(47);
    EXPECT_EQ(table.SeatsView(),
              "Ravi ₹4700 D\nAsha ₹4975\nVikram ₹3700\nMeera ₹1225\nArjun ₹1500\nPriya ₹5000\nKiran ₹5000"
              "\nNeha ₹5000\nRohan ₹5000\n");
    EXPECT_EQ(table.BoardView(), "-");
}

TEST(GamePlayReplay, TheLocalPlayerFolds) {
    TableFixture table;
    table.SetRoom(3);
    table.Open();
    Replay hand(table, "local_fold.events");

    hand.To(3);  // the local player sits at seat number 1: the others keep their order around
    EXPECT_EQ(table.SeatsView(), "Ravi ₹980 chip[bb]:₹20\nAsha ₹1000 D\n-\nVikram ₹990 chip[sb]:₹10\n-\n");
    hand.To(5);
    EXPECT_EQ(table.BettingView(), "prebet");
    hand.To(9);
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    ASSERT_TRUE(table.Click("BettingControls/BetOptions/Fold"));
    EXPECT_EQ(table.RaisedContents(8), (std::vector<std::string>{R"({"UserId":"1001","BetAmount":0,"BetType":"Fold"})"}));
    EXPECT_EQ(table.BettingView(), "");

    const std::string before = table.gamePlay->StatesString;
    hand.To(10);  // the fold comes back as a bet: only the turn ends
    EXPECT_EQ(table.gamePlay->StatesString, before);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹980 up:7s,2h chip[bb]:₹20");
    hand.To(11);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹980 up:7s,2h dim");  // the own cards stay, dimmed
    EXPECT_TRUE(table.gamePlay->StatesString.ends_with("\nRavi  Fold"));

    hand.To(15);  // another player's turn while the local player is out of the hand
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.SeatView(3), "Vikram ₹940 down:2 ring");

    hand.To(22, 1.1);  // the unmatched bet goes to the middle with the others
    EXPECT_EQ(table.SeatView(1), "Asha ₹840 D down:2");
    EXPECT_EQ(table.PotsView(), "0:₹140.00");
    hand.To(23, 1.1);  // and comes back to its seat
    EXPECT_EQ(table.SeatView(1), "Asha ₹940 D down:2");
    EXPECT_FALSE(table.Shown("ReturnChips"));
    hand.To(24, 0.1);
    EXPECT_EQ(table.SeatView(1), "Asha ₹940 D up:Ad,Ac");
    EXPECT_EQ(table.BoardView(), "Th 6d 3c . .");
    EXPECT_TRUE(table.gamePlay->StatesString.ends_with("\nAsha ,   Won : 140.00\nWin reason: Opponents folded"));
    table.driver.AdvanceSeconds(6);
    hand.To(25);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹980\nAsha ₹1080 D\n-\nVikram ₹940\n-\n");
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
}

TEST(GamePlayReplay, ASitAndGoFillsUpAndStarts) {
    TableFixture table;
    table.Open();
    Replay hand(table, "sitngo_start.events");

    hand.To(1);  // alone in the room: seated at once, waiting for four more
    EXPECT_EQ(table.SeatsView(), "Ravi ₹5000.5 D\n-\n-\n-\n-\n");
    EXPECT_EQ(table.MessageLine(), "Please wait while 4 player join");
    EXPECT_FALSE(table.Shown("Loader"));
    hand.To(2);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1500 D");
    hand.To(3);  // a new player does not change the count until the seating list follows
    EXPECT_EQ(table.SeatView(1), "Asha ₹1500");
    EXPECT_EQ(table.MessageLine(), "Please wait while 4 player join");
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/entry"), 1u);
    hand.To(4);
    EXPECT_EQ(table.MessageLine(), "Please wait while 3 player join");
    hand.To(8);
    EXPECT_EQ(table.MessageLine(), "Please wait while 1 player join");
    hand.To(9);  // the fifth player: the line goes
    hand.To(10, 2.0);
    EXPECT_EQ(table.MessageLine(), "");
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1500 D\nAsha ₹1500\nVikram ₹1500\nMeera ₹1500\nArjun ₹1500\n");

    hand.To(13);
    EXPECT_TRUE(table.gamePlay->TableInfo.IsGameStarted);
    EXPECT_EQ(table.SeatView(1), "Asha ₹1490 down:2 chip[sb]:₹10");
    EXPECT_EQ(table.SeatView(3), "Meera ₹1500 down:2 ring");
    EXPECT_EQ(table.BettingView(), "prebet");
}

TEST(GamePlayReplay, ResumeAfterTheBackground) {
    TableFixture table;
    table.SetRoom(3);
    table.Open();
    Replay hand(table, "resume_after_background.events");
    hand.To(4, 1.0);
    hand.To(5, 0.1);
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    ASSERT_TRUE(table.Click("BettingControls/BetOptions/Call"));
    hand.To(6);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹960 D up:Qc,Jc chip[Call]:₹40");

    table.gamePlay->OnApplicationPause(true);
    EXPECT_EQ(table.RaisedContents(18), (std::vector<std::string>{"true"}));
    EXPECT_EQ(table.service.CountOf("SendOutgoingCommands"), 1u);
    EXPECT_FALSE(table.Shown("Loader"));
    table.gamePlay->OnApplicationPause(false);
    EXPECT_EQ(table.RaisedContents(18), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(table.service.CountOf("SendOutgoingCommands"), 1u);
    EXPECT_TRUE(table.Shown("Loader"));

    hand.To(7, 0.05);  // the others called and checked meanwhile; the flop is out
    EXPECT_FALSE(table.Shown("Loader"));
    EXPECT_EQ(table.SeatsView(), "Ravi ₹960 D up:Qc,Jc chip[Call]:₹40 ring\nAsha ₹960 down:2 chip[sb]:₹20\n"
                                 "Vikram ₹960 down:2 chip[bb]:₹40\n-\n-\n");
    EXPECT_EQ(table.BoardView(), "As . . . .");
    EXPECT_EQ(table.BettingView(), "actions:Fold,Check,Bet,AllIn");
    EXPECT_EQ(table.gamePlay->CurrentPotAmount, Decimal(120));
    EXPECT_EQ(table.gamePlay->PotAmount, Decimal(120));
    const auto* ring = table.Find(table.SeatPath(0) + "/PlayerTurndUI")->GetComponent<Image>();
    EXPECT_NEAR(ring->fillAmount, 10.f / 22.f, 0.01f);  // the turn resumes 10 seconds in
    const std::string countDown = table.SeatPath(0) + "/TimerObj/TimerText";
    EXPECT_EQ(table.TextAt(countDown), "");
    table.driver.AdvanceSeconds(6.5);  // 16.5 seconds into the turn: the count-down runs
    EXPECT_EQ(table.TextAt(countDown), "6");
    EXPECT_EQ(table.BoardView(), "As 8h 8d . .");

    hand.To(8);
    EXPECT_TRUE(table.gamePlay->StatesString.ends_with("\nRavi    Check : 0"));
    EXPECT_EQ(table.SeatView(0), "Ravi ₹960 D up:Qc,Jc chip[Check]:");
    hand.To(12);
    EXPECT_EQ(table.PotsView(), "0:₹120.00");
    EXPECT_EQ(table.BettingView(), "prebet");
}

TEST(GamePlayReplay, ATournamentWonLeavesForTheLobby) {
    TableFixture table;
    bool lobbyBuilt = false;
    table.driver.GetEngine().Scenes().Register(Constants::Scene_Type_Lobby, [&](Scene&) { lobbyBuilt = true; });
    table.SetRoom(2);
    table.Open();
    Replay hand(table, "tournament_won.events");
    hand.To(2);
    EXPECT_EQ(table.MessageLine(), "");  // a hand under way: no wait message
    hand.To(10, 1.1);
    hand.To(12, 0.1);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹500 D up:Ac*,Kd*");
    hand.To(13, 0.5);
    EXPECT_TRUE(table.gamePlay->IsTournamentOver);
    EXPECT_EQ(table.MessageLine(), "Congratulations ! You have won the tournament .");
    hand.To(14, 3.0);  // the reset does not leave: the balance is above the big blind
    EXPECT_EQ(table.SeatView(3), "-");  // Asha, out of chips
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
    table.driver.AdvanceSeconds(0.6);  // 4 seconds after event 16
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 1u);
    EXPECT_FALSE(lobbyBuilt);
    table.driver.AdvanceSeconds(1.1);
    EXPECT_TRUE(lobbyBuilt);
    EXPECT_EQ(GamePlay::instance, nullptr);
}
}  // namespace
