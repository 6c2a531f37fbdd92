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
    EXPECT_FALSE(table.Shown("Loader"));
    hand.To(4, 1.5);  // Asha sits down; the seating before the deal puts the button on the local player
    EXPECT_EQ(table.SeatsView(), "Ravi ₹2000 D\nAsha ₹1500\n-\n-\n-\n");
    EXPECT_EQ(table.MessageLine(), "");

    hand.To(6);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1990 D up:Kc,6s chip[sb]:₹10\nAsha ₹1480 down:2 chip[bb]:₹20\n-\n-\n-\n");
    EXPECT_EQ(table.gamePlay->StatesString, "\nRavi   SmallBlind : 10\nAsha   BigBlind : 20");
    EXPECT_EQ(table.TextAt("States/HistoryView/TextFile"), table.gamePlay->StatesString);

    hand.To(7);  // the local player's turn
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    const std::string turn = table.SeatView(0);
    EXPECT_TRUE(turn.ends_with("chip[sb]:₹10 ring")) << turn;
    ASSERT_TRUE(table.Click("BettingControls/BetOptions/Call"));
    EXPECT_EQ(table.RaisedContents(8), (std::vector<std::string>{R"({"UserId":"1001","BetAmount":10,"BetType":"Call"})"}));
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/bet"), 1u);
    EXPECT_EQ(table.SeatView(0), turn);  // shown when it comes back

    hand.To(8);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1980 D up:Kc,6s chip[Call]:₹10");
    hand.To(9);
    EXPECT_EQ(table.BettingView(), "prebet");
    EXPECT_EQ(table.SeatView(1), "Asha ₹1480 down:2 chip[bb]:₹20 ring");
    hand.To(10);
    EXPECT_EQ(table.SeatView(1), "Asha ₹1480 down:2 chip[Check]:");

    hand.To(12, 1.1);  // the sweep, then the pot glides to its place
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1980 D up:Kc,6s\nAsha ₹1480 down:2\n-\n-\n-\n");
    EXPECT_EQ(table.PotsView(), "0:₹40");

    hand.To(13, 0.05);  // the flop flips one card every 0.4 seconds
    EXPECT_EQ(table.BoardView(), "Qs . . . .");
    table.driver.AdvanceSeconds(0.4);
    EXPECT_EQ(table.BoardView(), "Qs Tc . . .");
    table.driver.AdvanceSeconds(0.4);
    EXPECT_EQ(table.BoardView(), "Qs Tc Ah . .");

    hand.To(20, 0.05);  // the turn card: only the new card flips
    EXPECT_EQ(table.BoardView(), "Qs Tc Ah Ad .");

    hand.To(35, 1.1);
    EXPECT_EQ(table.PotsView(), "0:₹240");
    hand.To(37, 0.1);  // the showdown's cards, then the winner
    EXPECT_EQ(table.BoardView(), "Qs* Tc* Ah* Ad* 6c");
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1880 D up:Kc,6s\nAsha ₹1380 up:Qd*,3h\n-\n-\n-\n");
    EXPECT_EQ(table.PotsView(), "");
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.gamePlay->StatesString, "\nRavi   SmallBlind : 10\nAsha   BigBlind : 20\nRavi    Call : 10\nAsha    Check : 0\nAsha    Bet : 40"
              "\nRavi    Call : 40\nAsha    Check : 0\nRavi    Check : 0\nAsha    Check : 0\nRavi    Bet : 60"
              "\nAsha    Call : 60\nAsha ,   Won : 240\nWin reason: Two Pair");
    table.driver.AdvanceSeconds(6);  // the won amount flies in and counts up
    EXPECT_EQ(table.SeatView(1), "Asha ₹1620 up:Qd*,3h");

    hand.To(38);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1880 D\nAsha ₹1620\n-\n-\n-\n");
    EXPECT_EQ(table.BoardView(), "-");
    EXPECT_EQ(table.gamePlay->StatesString, "");
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
}

TEST(GamePlayReplay, NineSeatsWithTwoAllInsAndTwoSidePots) {
    TableFixture table;
    table.SetRoom(9);
    table.Open();
    Replay hand(table, "nine_seat_side_pots.events");

    hand.To(11);  // everyone seated, the button on the local player
    EXPECT_TRUE(table.Shown("Seats9"));
    EXPECT_FALSE(table.Shown("Seats5"));
    EXPECT_EQ(table.SeatView(3), "Meera ₹300");
    hand.To(17);
    EXPECT_EQ(table.SeatView(3), "Meera ₹0 down:2 chip[AllIn]:₹300");
    EXPECT_EQ(table.SeatView(4), "Arjun ₹0 down:2 chip[AllIn]:₹800");
    hand.To(20);
    EXPECT_EQ(table.SeatView(5), "Priya ₹5000 dim");

    hand.To(39, 1.1);
    EXPECT_EQ(table.PotsView(), "0:₹1225 1:₹1500");
    EXPECT_EQ(table.SeatView(3), "Meera ₹0 down:2");
    EXPECT_EQ(table.SeatView(1), "Asha ₹4975 dim");  // the small blind, folded
    hand.To(48, 1.1);
    EXPECT_EQ(table.PotsView(), "0:₹1225 1:₹1500 2:₹1000");

    hand.To(61, 1.1);
    hand.To(63, 1.0);  // the showdown's cards, then the winners of the three pots
    EXPECT_EQ(table.BoardView(), "Kh* 3c* 6d Kd* 4h*");
    EXPECT_EQ(table.SeatsView(), "Ravi ₹3700 D up:4c*,8h*\nAsha ₹4975 dim\nVikram ₹3700 up:5d,Jh\nMeera ₹0 up:3h*,3s*\n"
              "Arjun ₹0 up:Qc,3d\nPriya ₹5000 dim\nKiran ₹5000 dim\nNeha ₹5000 dim\nRohan ₹5000 dim\n");
    EXPECT_EQ(table.PotsView(), "");
    const std::string& history = table.gamePlay->StatesString;
    EXPECT_NE(history.find("\nAsha   SmallBlind : 25\nVikram   BigBlind : 50\nMeera    AllIn : 300\nArjun    AllIn : 800"
                           "\nPriya  Fold\n"),
              std::string::npos)
        << history;
    EXPECT_TRUE(history.ends_with("\nMeera ,   Won : 1225\nMeera , Ravi ,   Won : 1500\nMeera , Ravi , Ravi ,   Won : 1000"
                                  "\nWin reason: Full House")) << history;
    table.driver.AdvanceSeconds(6);  // Ravi wins both side pots: both count into his balance
    EXPECT_EQ(table.SeatView(0), "Ravi ₹6200 D up:4c*,8h*");
    EXPECT_EQ(table.SeatView(3), "Meera ₹1225 up:3h*,3s*");
    EXPECT_EQ(table.SeatView(4), "Arjun ₹0 up:Qc,3d");

    hand.To(64);  // the reset drops Arjun, out of chips
    EXPECT_EQ(table.SeatsView(), "Ravi ₹6200 D\nAsha ₹4975\nVikram ₹3700\nMeera ₹1225\n-\nPriya ₹5000\nKiran ₹5000"
              "\nNeha ₹5000\nRohan ₹5000\n");
    EXPECT_EQ(table.BoardView(), "-");
}

TEST(GamePlayReplay, TheLocalPlayerFolds) {
    TableFixture table;
    table.SetRoom(3);
    table.Open();
    Replay hand(table, "local_fold.events");

    hand.To(4);  // the local player joined last, at seat number 2: the others keep their order around
    EXPECT_EQ(table.SeatsView(), "Ravi ₹980 chip[bb]:₹20\n-\n-\nAsha ₹1000 D\nVikram ₹990 chip[sb]:₹10\n");
    hand.To(6);
    EXPECT_EQ(table.BettingView(), "prebet");
    hand.To(10);
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    ASSERT_TRUE(table.Click("BettingControls/BetOptions/Fold"));
    EXPECT_EQ(table.RaisedContents(8), (std::vector<std::string>{R"({"UserId":"1001","BetAmount":0,"BetType":"Fold"})"}));
    EXPECT_EQ(table.BettingView(), "");

    const std::string before = table.gamePlay->StatesString;
    hand.To(11);  // the fold comes back as a bet: only the turn ends
    EXPECT_EQ(table.gamePlay->StatesString, before);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹980 up:6c,9c chip[bb]:₹20");
    hand.To(12);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹980 up:6c,9c dim");  // the own cards stay, dimmed
    EXPECT_TRUE(table.gamePlay->StatesString.ends_with("\nRavi  Fold"));

    hand.To(16);  // another player's turn while the local player is out of the hand
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.SeatView(4), "Vikram ₹940 down:2 ring");

    hand.To(23, 1.1);  // the bet nobody called comes back into the balance before the sweep
    EXPECT_EQ(table.SeatView(3), "Asha ₹940 D down:2 chip[Bet]:₹100");
    EXPECT_FALSE(table.Shown("ReturnChips"));
    hand.To(25, 1.1);  // the rest goes to the middle
    EXPECT_EQ(table.SeatView(3), "Asha ₹940 D down:2");
    EXPECT_EQ(table.PotsView(), "0:₹140");
    hand.To(26, 0.1);  // everyone else folded: no cards are shown
    EXPECT_EQ(table.SeatView(3), "Asha ₹940 D down:2");
    EXPECT_EQ(table.BoardView(), "3c 7s Qc . .");
    EXPECT_TRUE(table.gamePlay->StatesString.ends_with("\nAsha ,   Won : 140\nWin reason: Others folded")) << table.gamePlay->StatesString;
    table.driver.AdvanceSeconds(6);
    hand.To(27);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹980\n-\n-\nAsha ₹1080 D\nVikram ₹940\n");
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
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1500");
    hand.To(3);  // each new player counts at once
    EXPECT_EQ(table.SeatView(1), "Asha ₹1500");
    EXPECT_EQ(table.MessageLine(), "Please wait while 3 player join");
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/entry"), 1u);
    hand.To(5);
    EXPECT_EQ(table.MessageLine(), "Please wait while 1 player join");
    hand.To(6, 2.0);  // the fifth player: the line goes
    EXPECT_EQ(table.MessageLine(), "");
    hand.To(7);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1500 D\nAsha ₹1500\nVikram ₹1500\nMeera ₹1500\nArjun ₹1500\n");

    hand.To(10);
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
    hand.To(7, 1.0);
    hand.To(8, 0.1);
    EXPECT_EQ(table.BettingView(), "actions:Fold,Call,Raise,AllIn");
    ASSERT_TRUE(table.Click("BettingControls/BetOptions/Call"));
    hand.To(10);  // the call, and the next player's turn
    EXPECT_EQ(table.SeatView(0), "Ravi ₹960 D up:As,Ah chip[Call]:₹40");

    table.gamePlay->OnApplicationPause(true);
    EXPECT_EQ(table.RaisedContents(18), (std::vector<std::string>{"true"}));
    EXPECT_EQ(table.service.CountOf("SendOutgoingCommands"), 1u);
    EXPECT_FALSE(table.Shown("Loader"));
    table.gamePlay->OnApplicationPause(false);
    EXPECT_EQ(table.RaisedContents(18), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(table.service.CountOf("SendOutgoingCommands"), 1u);
    EXPECT_TRUE(table.Shown("Loader"));

    hand.To(11, 0.05);  // the others called and checked meanwhile; the flop is out
    EXPECT_FALSE(table.Shown("Loader"));
    EXPECT_EQ(table.SeatsView(), "Ravi ₹960 D up:As,Ah chip[Call]:₹40 ring\nAsha ₹960 down:2 chip[sb]:₹20\n"
                                 "Vikram ₹960 down:2 chip[bb]:₹40\n-\n-\n");
    EXPECT_EQ(table.BoardView(), "7c . . . .");
    EXPECT_EQ(table.BettingView(), "actions:Fold,Check,Bet,AllIn");
    EXPECT_EQ(table.gamePlay->CurrentPotAmount, Decimal(120));
    EXPECT_EQ(table.gamePlay->PotAmount, Decimal(120));
    const auto* ring = table.Find(table.SeatPath(0) + "/PlayerTurndUI")->GetComponent<Image>();
    EXPECT_NEAR(ring->fillAmount, 10.f / 22.f, 0.01f);  // the turn resumes 10 seconds in
    const std::string countDown = table.SeatPath(0) + "/TimerObj/TimerText";
    EXPECT_EQ(table.TextAt(countDown), "");
    table.driver.AdvanceSeconds(6.5);  // 16.5 seconds into the turn: the count-down runs
    EXPECT_EQ(table.TextAt(countDown), "6");
    EXPECT_EQ(table.BoardView(), "7c 9d 6s . .");

    hand.To(12);
    EXPECT_TRUE(table.gamePlay->StatesString.ends_with("\nRavi    Check : 0"));
    EXPECT_EQ(table.SeatView(0), "Ravi ₹960 D up:As,Ah chip[Check]:");
    hand.To(16);
    EXPECT_EQ(table.PotsView(), "0:₹120");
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
    EXPECT_EQ(table.MessageLine(), "Please wait while 1 player join");
    hand.To(4, 2.0);
    EXPECT_EQ(table.MessageLine(), "");  // both seats taken: no wait message
    hand.To(21, 1.1);
    hand.To(23, 0.1);  // all in and called: the local player wins it all
    EXPECT_EQ(table.SeatView(0), "Ravi ₹0 D up:3c,Jd*");
    table.driver.AdvanceSeconds(5);  // the table's pause after the winners: the won chips are counted
    EXPECT_EQ(table.SeatView(0), "Ravi ₹3000 D up:3c,Jd*");
    hand.To(25, 0.5);
    EXPECT_TRUE(table.gamePlay->IsTournamentOver);
    EXPECT_EQ(table.MessageLine(), "Congratulations ! You have won the tournament .");
    hand.To(27, 3.0);  // the reset does not leave: the balance is above the big blind
    EXPECT_EQ(table.SeatView(1), "-");  // Asha, out of chips
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
    table.driver.AdvanceSeconds(0.6);  // 4 seconds after event 16
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 1u);
    EXPECT_FALSE(lobbyBuilt);
    table.driver.AdvanceSeconds(1.1);
    EXPECT_TRUE(lobbyBuilt);
    EXPECT_EQ(GamePlay::instance, nullptr);
}
}  // namespace
