// The bet sweep, pots, returned chips, the board, the showdown, the reset and a won tournament.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TableFixture.h"
#include "ui/GamePopup.h"

namespace {
// Ravi (local, slot 0), Asha (slot 1) and Neel (slot 2) at a five-seat table, blind 20.
struct PotTable : TableFixture {
    // The room count is separate from the seats: with 1, the same three records are still seated,
    // but the table treats the local player as alone. The three balances differ, so a change on
    // the wrong seat shows up.
    explicit PotTable(int roomPlayers = 3) {
        SetRoom(roomPlayers);
        StartTable(Table("HoldemTable", 5, "Cash", 20, 10),
                   {Player(1, "Ravi", 0, 1000, "D"), Player(2, "Asha", 1, 900), Player(3, "Neel", 2, 800)});
    }
    // Event 6 carries the whole board so far, not just the new cards, so a later street must
    // repeat the earlier ones.
    void Board(const std::string& cards) { Feed(6, "[" + cards + "]"); }
    // The object found is dereferenced unchecked, so the path must exist.
    Vector3 At(const std::string& path) const { return Find(path)->Position(); }
};

// Reads As Kh Qd on the board. It has no brackets, so tests can append further cards after a comma
// before Board wraps the list.
constexpr const char* Flop = R"({"cardType":0,"cardNumber":14},{"cardType":1,"cardNumber":13},{"cardType":2,"cardNumber":12})";
constexpr const char* Turn = R"({"cardType":3,"cardNumber":2})";

TEST(GamePlayPot, TheSweepLeavesABlindChipAndUpdatesTheMarkerOnlyWhenAlone) {
    PotTable table;
    table.Feed(3, R"([{"UserId":"room-2","BootAmountDeduct":10,"isSmallblind":true}])");
    table.Feed(8, R"({"UserId":"1003","BetAmount":20,"BetType":"Call"})");
    // The content is the pot as text, and its two decimals survive into PotAmount.
    table.FeedValue(4, JsonValue::FromString("30.00"));
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/chips"), 1u);
    EXPECT_EQ(table.gamePlay->PotAmount.ToString(), "30.00");
    // After the sweep Neel's call chip is gone, while Asha's blind chip stays. The balances keep
    // their deductions: 900 - 10 and 800 - 20.
    table.driver.AdvanceSeconds(0.7);
    EXPECT_EQ(table.SeatView(1), "Asha ₹890 chip[sb]:₹10");  // the blind stays
    EXPECT_EQ(table.SeatView(2), "Neel ₹780");
    EXPECT_EQ(table.PotsView(), "");  // three in the room: event 21 drives the markers

    // Alone in the room, the main marker is shown 0.6 seconds after the sweep with the pot of then.
    PotTable alone(1);
    alone.Feed(4, "55");
    // Changing PotAmount while the marker is still waiting tells the two fields apart:
    // CurrentPotAmount must keep the 55 of the event.
    alone.gamePlay->PotAmount = 99;
    // The checks at 0.5 and 0.7 seconds enclose the 0.6-second delay.
    alone.driver.AdvanceSeconds(0.5);
    EXPECT_FALSE(alone.Shown("Pots/Pot0"));
    alone.driver.AdvanceSeconds(0.2);
    EXPECT_TRUE(alone.Shown("Pots/Pot0"));
    EXPECT_EQ(alone.gamePlay->CurrentPotAmount, Decimal(55));
    // An empty content keeps the pot.
    alone.FeedValue(4, JsonValue::FromString(""));
    EXPECT_EQ(alone.gamePlay->PotAmount, Decimal(99));
}

TEST(GamePlayPot, PotMarkersGlideToTheirPlacesOnceThenOnlyChangeAmounts) {
    PotTable table;
    const Vector3 start = table.At("Pots/Pot1");
    table.Feed(21, R"([{"PotValue":775.00,"PotNumber":0},{"PotValue":1000,"PotNumber":1}])");
    // The amounts are readable at once, before the markers have moved.
    EXPECT_EQ(table.PotsView(), "0:₹775.00 1:₹1000");
    table.driver.AdvanceSeconds(0.5);
    // Halfway through, the marker is neither at its start nor at its goal, which proves a glide
    // and not a jump.
    EXPECT_NE(table.At("Pots/Pot1"), start);
    EXPECT_NE(table.At("Pots/Pot1"), table.At("PotPositions/Pot1"));
    table.driver.AdvanceSeconds(0.6);
    EXPECT_EQ(table.At("Pots/Pot0"), table.At("PotPositions/Pot0"));
    EXPECT_EQ(table.At("Pots/Pot1"), table.At("PotPositions/Pot1"));

    LogCapture log;
    // Pot 1 is not in this list and keeps its 1000. Numbers outside the markers, 12 and -1, are
    // skipped without stopping the valid entry.
    table.Feed(21, R"([{"PotValue":800,"PotNumber":0},{"PotValue":5,"PotNumber":12},{"PotValue":1,"PotNumber":-1}])");
    EXPECT_EQ(table.PotsView(), "0:₹800 1:₹1000");
    EXPECT_TRUE(log.Contains("pot number 12 has no pot marker", LogLevel::Warning));
    // No time has passed since the event, so a glide that started again would find the marker away
    // from its place.
    EXPECT_EQ(table.At("Pots/Pot0"), table.At("PotPositions/Pot0"));
}

TEST(GamePlayPot, ReturnedChipsFlyFromTheDealerToTheSeat) {
    PotTable table;
    // Score is the new balance itself and not an amount to add: 900 + 300 would give 1200, but the
    // seat must end at 1250.
    table.Feed(22, R"({"Position":1,"Score":1250,"ReturnedChips":300})");
    EXPECT_TRUE(table.Shown("ReturnChips"));
    EXPECT_EQ(table.TextAt("ReturnChips"), "300");
    table.driver.AdvanceSeconds(0.5);
    // The old balance stays while the chips are in flight and changes when they arrive, between
    // 0.5 and 1.1 seconds.
    EXPECT_EQ(table.SeatView(1), "Asha ₹900");
    table.driver.AdvanceSeconds(0.6);
    EXPECT_EQ(table.SeatView(1), "Asha ₹1250");
    EXPECT_FALSE(table.Shown("ReturnChips"));

    table.Feed(22, R"({"Position":4,"Score":10,"ReturnedChips":10})");  // nobody at seat number 4
    EXPECT_FALSE(table.Shown("ReturnChips"));
}

TEST(GamePlayPot, TheBoardFlipsOnlyNewCardsFourTenthsOfASecondApart) {
    PotTable table;
    EXPECT_EQ(table.BoardView(), "-");
    table.Board(Flop);
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/card"), 1u);
    EXPECT_EQ(table.BoardView(), "As . . . .");
    EXPECT_EQ(table.Find("Board/Slot0")->LocalEulerAngles().y, 90.f);  // the flip starts edge-on
    // The second card is due at 0.4 seconds. The checks fall at 0.38, 0.43 and 0.83, so the third,
    // due at 0.8, is covered as well.
    table.driver.AdvanceSeconds(0.38);
    EXPECT_EQ(table.BoardView(), "As . . . .");
    table.driver.AdvanceSeconds(0.05);
    EXPECT_EQ(table.BoardView(), "As Kh . . .");
    table.driver.AdvanceSeconds(0.4);
    EXPECT_EQ(table.BoardView(), "As Kh Qd . .");
    EXPECT_EQ(table.Find("Board/Slot0")->LocalEulerAngles(), Vector3::Zero());
    // Lets the last flip finish, so that an angle of 90 seen later can only come from a new flip.
    table.driver.AdvanceSeconds(0.5);

    table.Board(Flop);  // the same board again flips nothing
    // Read without advancing time: a repeated flip would stand at 90 degrees here.
    EXPECT_EQ(table.Find("Board/Slot2")->LocalEulerAngles().y, 0.f);
    table.Board(std::string(Flop) + "," + Turn);
    EXPECT_EQ(table.BoardView(), "As Kh Qd 2c .");
    EXPECT_EQ(table.Find("Board/Slot3")->LocalEulerAngles().y, 90.f);
    EXPECT_EQ(table.Find("Board/Slot2")->LocalEulerAngles().y, 0.f);

    LogCapture log;  // a sixth card has no slot
    // Six cards: the first four are already open, the fifth fills the last slot and the sixth is
    // logged and dropped.
    table.Board(std::string(Flop) + "," + Turn + "," + Turn + "," + Turn);
    table.driver.AdvanceSeconds(1);
    EXPECT_EQ(table.BoardView(), "As Kh Qd 2c 2c");
    EXPECT_TRUE(log.Contains("only 5 have a slot", LogLevel::Warning));
}

TEST(GamePlayPot, TheShowdownHighlightsWinnersAndRevealsTheOthers) {
    PotTable table;
    // Every seat needs its cards before the winners arrive, because the showdown turns over and
    // marks the cards dealt here.
    table.Feed(5, R"([{"Possition":0,"Cards":[{"cardType":0,"cardNumber":13},{"cardType":3,"cardNumber":13}]},)"
                  R"({"Possition":1,"Cards":[{"cardType":1,"cardNumber":14},{"cardType":2,"cardNumber":14}]},)"
                  R"({"Possition":2,"Cards":[{"cardType":1,"cardNumber":3},{"cardType":1,"cardNumber":4}]}])");
    table.Board(std::string(Flop) + "," + Turn);
    table.Feed(21, R"([{"PotValue":600,"PotNumber":0},{"PotValue":200,"PotNumber":1}])");
    // Lets the deal, the board flips and the pot glide end before the winners come in.
    table.driver.AdvanceSeconds(2);
    // Asha wins the main pot with the ace-high board cards; Ravi shares the king of the board
    // for the side pot; a winner with no seat in the hand is skipped.
    table.Feed(14, R"([{"UserId":"room-2","UserName":"Asha","WinAmount":600,"WinReason":"Three of a Kind","PotNumber":0,)"
                   R"("WinningCards":[{"cardType":1,"cardNumber":14},{"cardType":2,"cardNumber":14},{"cardType":0,"cardNumber":14},)"
                   R"({"cardType":1,"cardNumber":13}]},)"
                   R"({"UserId":"room-9","UserName":"Ghost","WinAmount":1,"WinReason":"None","PotNumber":0},)"
                   R"({"UserId":"room-1","UserName":"Ravi","WinAmount":200.50,"WinReason":"Pair","PotNumber":1,)"
                   R"("WinningCards":[{"cardType":0,"cardNumber":13},{"cardType":3,"cardNumber":13},{"cardType":1,"cardNumber":13}]}])");
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/win"), 1u);
    table.driver.AdvanceSeconds(0.6);
    // Cards are marked by matching type and number with the winners' lists. The king of hearts is
    // in both lists, while Qd and 2c are in neither.
    EXPECT_EQ(table.BoardView(), "As* Kh* Qd 2c .");
    // Neel did not win, so his cards are opened without marks. The balances are still the old
    // ones, since the winnings have not been counted yet.
    EXPECT_EQ(table.SeatsView(),
              "Ravi ₹1000 D up:Ks*,Kc*\nAsha ₹900 up:Ah*,Ad*\nNeel ₹800 up:3h,4h\n-\n-\n");
    EXPECT_EQ(table.PotsView(), "");
    // The side pot's marker has moved to the main pot's place by the time both are hidden.
    EXPECT_EQ(table.At("Pots/Pot1"), table.At("PotPositions/Pot0"));
    // The names add up from line to line, so the side pot's line lists Asha before Ravi. The one
    // reason shown is Asha's, from the first entry, and the skipped winner leaves no line.
    EXPECT_EQ(table.gamePlay->StatesString,
              "\nAsha ,   Won : 600\nAsha , Ravi ,   Won : 200.50\nWin reason: Three of a Kind");
    EXPECT_EQ(table.TextAt(table.SeatPath(1) + "/MessageToast/Panel/Text"), "Three of a Kind");
    // Each win is now added to its seat: 1000 + 200.50 = 1200.50, shown as 1200.5, and 900 + 600 =
    // 1500.
    table.driver.AdvanceSeconds(6);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹1200.5 D up:Ks*,Kc*");
    EXPECT_EQ(table.SeatView(1), "Asha ₹1500 up:Ah*,Ad*");
}

TEST(GamePlayPot, AnEmptyWinnerListOnlyClosesTheControls) {
    PotTable table;
    table.Feed(21, R"([{"PotValue":60,"PotNumber":0}])");
    // Opens the controls first, so that the empty list has something to close.
    table.Feed(7, R"({"DbUserId":"1001","Position":0,"CanCheck":true,"CanBet":true})");
    EXPECT_EQ(table.BettingView(), "actions:Fold,Check,Bet");
    table.Feed(14, "[]");
    EXPECT_EQ(table.BettingView(), "");
    EXPECT_EQ(table.PotsView(), "0:₹60");
    EXPECT_EQ(table.gamePlay->StatesString, "");
}

TEST(GamePlayPot, TheResetClearsTheTableAndLeavesAtOrBelowTheBigBlind) {
    const struct {
        double localBalance;
        // The big blind is 20. A balance equal to it leaves, and 20.5 stays, so the comparison
        // must keep fractions: cut to 20, that row would leave.
        bool leaves;
    } cases[] = {{20, true}, {21, false}, {19.5, true}, {20.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localBalance);
        TableFixture table;
        bool lobby = false;
        // The flag turns true when the lobby scene is built, which separates leaving the room from
        // changing the scene.
        table.driver.GetEngine().Scenes().Register("Lobby", [&](Scene&) { lobby = true; });
        table.SetRoom(3);
        table.StartTable(TableFixture::Table("HoldemTable", 5, "Cash", 20, 10),
                         {TableFixture::Player(1, "Ravi", 0, c.localBalance, "D"), TableFixture::Player(2, "Asha", 1, 0),
                          TableFixture::Player(3, "Neel", 2, 500)});
        // The next events fill the board, a pot marker, the returned chips and a folded seat, so
        // the reset has each of them to clear.
        table.Feed(6, std::string("[") + Flop + "]");
        table.Feed(21, R"([{"PotValue":60,"PotNumber":0}])");
        table.Feed(22, R"({"Position":2,"Score":510,"ReturnedChips":10})");
        table.Feed(12, R"({"UserId":"room-3","BetAmount":0,"BetType":"Fold"})");
        // The returned chips are still in flight, so the reset must hide them midway. Neel
        // therefore still shows 500 and not the Score of 510.
        table.driver.AdvanceSeconds(0.2);
        table.Feed(15, "");
        EXPECT_EQ(table.BoardView(), "-");
        EXPECT_EQ(table.PotsView(), "");
        EXPECT_FALSE(table.Shown("ReturnChips"));
        EXPECT_EQ(table.SeatView(1), "-");  // out of chips
        EXPECT_EQ(table.SeatView(2), "Neel ₹500");  // no longer folded or dimmed
        EXPECT_FALSE(table.Seat(2)->IsplayerFolded());
        EXPECT_EQ(table.gamePlay->StatesString, "");
        EXPECT_EQ(table.gamePlay->PotAmount, Decimal());
        // The room is left at once with the reset, but the lobby follows about a second later,
        // between the checks at 0.9 and 1.1.
        EXPECT_EQ(table.service.CountOf("LeaveRoom"), c.leaves ? 1u : 0u);
        table.driver.AdvanceSeconds(0.9);
        EXPECT_FALSE(lobby);
        table.driver.AdvanceSeconds(0.2);
        EXPECT_EQ(lobby, c.leaves);
        EXPECT_FALSE(table.popups->LowFundPopUp->ActiveSelf());
        // A row that left is already in the lobby, so the seat check below applies to the rows
        // that stayed.
        if (c.leaves) continue;
        // A later list shows the player who ran out of chips again.
        table.FeedRecord(2, std::vector<PlayerInfo>{TableFixture::Player(2, "Asha", 1, 400)});
        EXPECT_EQ(table.SeatView(1), "Asha ₹400");
    }
}
}  // namespace
