// Activation, the dispatch gate, table set-up, seating and the wait messages.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ui/Image.h"
#include "session/GameNetworkManager.h"
#include "settings/Preferences.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingAudioBackend.h"
#include "tests/support/TableFixture.h"
#include "ui/GamePopup.h"

namespace {
using Players = std::vector<PlayerInfo>;

// The local player is actor 1 and holds the dealer button, which is the "D" in the expected seat
// texts.
PlayerInfo Local(int position, double score = 1000) { return TableFixture::Player(1, "Ravi", position, score, "D"); }

// The instance appears with opening, not with building the fixture, so code that reads it earlier
// must expect null. Opening also keeps the screen awake, names the scene type, and shows the
// loader until the table is set up.
TEST(GamePlayDispatch, ActivationTakesTheSessionAndTheBackButton) {
    TableFixture table;
    EXPECT_EQ(GamePlay::instance, nullptr);
    table.Open();
    EXPECT_EQ(GamePlay::instance, table.gamePlay);
    EXPECT_TRUE(table.driver.Device().keepAwake);
    EXPECT_TRUE(table.Shown("Loader"));
    EXPECT_EQ(Preferences::Current_Scene_Type, "GamePlay");
    EXPECT_TRUE(GameSoundManger::HasTable());

    ASSERT_TRUE(table.Click("ButtonBack"));
    ASSERT_NE(table.popups->YesNoPopupMessage.Get(), nullptr);
    EXPECT_EQ(table.popups->YesNoPopupMessage->text, "Are you sure you want to exit this Game Play?");
    EXPECT_TRUE(table.popups->YesNoPopup->ActiveSelf());

    // Events reach the table through the handlers it registered.
    table.FeedRecord(1, TableFixture::Table("HoldemTable", 5));
    EXPECT_FALSE(table.gamePlay->IgnorResposes);
}

// What a player sees and what the table did, as one text: seats, board, pots, amounts, flags,
// sounds, requests to the service, and every log line except the gate's own.
std::string TableState(TableFixture& table, const LogCapture& log) {
    // Two tables in the same state give the same text, so a single comparison tells that an event
    // changed nothing. A new visible effect has to be added here, or the gate test cannot notice
    // it.
    const GamePlay& play = *table.gamePlay;
    std::ostringstream state;
    state << "gate:" << play.IgnorResposes << " layout:" << play.SlotCount() << "\n"
          << table.SeatsView() << "board:" << table.BoardView() << " pots:" << table.PotsView()
          << " pot:" << play.PotAmount.ToString() << " started:" << play.TableInfo.IsGameStarted
          << " states:" << play.StatesString << " message:" << table.MessageLine() << " over:" << play.IsTournamentOver
          << " low:" << play.IsPlayerLowFund << " high:" << play.isPlayerHighFund << " chat:" << play.chatmessga.size()
          << " sounds:";
    for (const std::string& clip : table.driver.Audio().played) state << clip << ",";
    state << " sent:";
    for (const auto& request : table.service.Requests()) state << request.Operation << ",";
    // The gate's own line is left out because a dropped event would otherwise never equal the
    // untouched table. The other lines stay in, since for some codes a log line is the only trace
    // of being handled.
    for (const std::string& line : log.Lines()) {
        if (line.find("dropped before the table description") == std::string::npos) state << "\nlog:" << line;
    }
    return state.str();
}

// Each code gets a fresh table that has seen no description, so one event cannot open the gate for
// the next. Its state after one second is compared with a table that received nothing, or searched
// for the one effect that handling it must show.
TEST(GamePlayDispatch, BeforeTheTableDescriptionGatedCodesAreDroppedAndTheOthersHandled) {
    const std::string players = Json::Write(Players{Local(0), TableFixture::Player(2, "Asha", 1)});
    const struct {
        uint8_t code;
        std::string content;
        const char* effect;  // what handling it shows; null: dropped by the gate; "": ignored
    } cases[] = {
        {1, Json::Write(TableFixture::Table("HoldemTable", 5)), "gate:0 layout:5"},
        {2, players, nullptr},
        {3, R"([{"UserId":"room-1","BootAmountDeduct":10,"isSmallblind":true}])", nullptr},
        {4, "30", nullptr},
        {5, R"([{"ActorNr":1,"Possition":0,"Cards":[{"cardType":0,"cardNumber":13},{"cardType":3,"cardNumber":13}]}])",
         nullptr},
        {6, R"([{"cardType":1,"cardNumber":12},{"cardType":0,"cardNumber":7},{"cardType":3,"cardNumber":7}])", nullptr},
        {7, R"({"ActorNr":1,"DbUserId":"1001","Position":0,"CanCheck":true,"CanBet":true,"minBet":20,"maxBet":900})",
         nullptr},
        {8, R"({"UserId":"1001","BetAmount":20,"BetType":"Bet"})", nullptr},
        {9, R"({"UserId":"1002","Message":"Hello"})", "chat line from \"1002\""},
        {10, Json::Write(TableFixture::Player(2, "Asha", 1)), nullptr},
        {11, R"({"UserId":"1002","SmilyNumber":3})", "emoji from \"1002\""},
        {12, R"({"UserId":"room-2","BetAmount":0,"BetType":"Fold"})", nullptr},
        {13, "true", "low:1"},
        {14, R"([{"UserId":"room-1","UserName":"Ravi","WinAmount":600,"WinReason":"Pair","PotNumber":0}])", nullptr},
        {15, "", nullptr},
        {16, "\"2002\"", "over:1"},
        {17, R"({"UserId":"room-2"})", nullptr},
        {18, "true", ""},
        {19, R"({"potvalue":50,"actorlist":)" + players + "}", "pot:50"},
        {20, "true", "LeaveRoom"},
        {21, R"([{"PotValue":30,"PotNumber":0}])", "pots:0:₹30"},
        {22, R"({"Position":3,"ReturnedChips":5})", "chips returned to seat number 3"},
        {23, "true", "high:1"},
        {24, R"([{"Id":"1","Message":"Hello","Method":"GetChatMessage"}])", "chat:1"},
        {25, R"({"UserId":"1002","Message":"Hello"})", ""},
        {26, "true", ""},
    };
    // A table that is opened and receives nothing.
    std::string untouched;
    {
        // The steps here must match those in the loop below: same room size, log capture started
        // only after opening, same second of waiting. Any difference would show up in the text and
        // break the comparison for the dropped codes.
        TableFixture table;
        table.SetRoom(2);
        table.Open();
        LogCapture log;
        table.driver.AdvanceSeconds(1);
        untouched = TableState(table, log);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << static_cast<int>(c.code) << " "
                                        << HandlerName(static_cast<Handler>(c.code)));
        TableFixture table;
        table.SetRoom(2);
        table.Open();
        LogCapture log;
        table.Feed(c.code, c.content);
        table.driver.AdvanceSeconds(1);
        const std::string state = TableState(table, log);
        const bool dropped = log.Contains("event " + std::string(HandlerName(static_cast<Handler>(c.code))) +
                                          " dropped before the table description");
        // This separates the two kinds of code that leave no mark. Both equal the untouched table,
        // but only a gated one writes the dropped line, so an ignored code such as 18 must not
        // have it.
        EXPECT_EQ(dropped, c.effect == nullptr) << state;
        if (!c.effect || !*c.effect) {
            EXPECT_EQ(state, untouched);
        } else {
            EXPECT_NE(state.find(c.effect), std::string::npos) << state;
        }
    }
}

// The second description differs in both type and size, so taking even part of it would show: the
// share code would appear, or the nine-seat layout would replace the five. Players already seated
// must not move either.
TEST(GamePlayDispatch, ASecondDescriptionChangesNothing) {
    TableFixture table;
    table.SetRoom(2);
    table.StartTable(TableFixture::Table("HoldemTable", 5), {Local(0), TableFixture::Player(2, "Asha", 1)});
    const std::string seats = table.SeatsView();
    LogCapture log;
    table.FeedRecord(1, TableFixture::Table("PrivateTable", 9));
    EXPECT_EQ(table.gamePlay->TableInfo.MaxPlayer, 5);
    EXPECT_TRUE(table.Shown("Seats5"));
    EXPECT_FALSE(table.Shown("ShareCode"));
    EXPECT_EQ(table.SeatsView(), seats);
    EXPECT_TRUE(log.Contains("further table description is ignored"));
}

// Acceptance depends on the sender's number, not on the content. Event 17 is sent well formed by a
// player and ignored, and the same kind of event fed by the fixture frees the seat.
TEST(GamePlayDispatch, TableEventsComeOnlyFromTheTableLogic) {
    const int forgers[] = {1, 2, 9, -1};  // the local player, table-mates, a sender no room has
    for (const int sender : forgers) {
        SCOPED_TRACE(testing::Message() << "sender " << sender);
        TableFixture table;
        table.SetRoom(2);
        table.StartTable(TableFixture::Table("HoldemTable", 5), {Local(0), TableFixture::Player(2, "Asha", 1)});
        const std::string seats = table.SeatsView();
        LogCapture log;
        const char* winner = R"([{"UserId":"room-2","UserName":"Asha","WinAmount":5000,"PotNumber":0}])";
        table.service.QueueEvent(14, winner, sender);
        table.service.QueueEvent(17, R"({"UserId":"room-1"})", sender);
        // Seven seconds leave time for anything the win event might have scheduled, so a late
        // sound or text would be caught as well as an immediate one.
        table.driver.AdvanceSeconds(7);
        EXPECT_EQ(table.SeatsView(), seats);
        EXPECT_EQ(table.gamePlay->StatesString, "");
        EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/win"), 0u);
        EXPECT_TRUE(log.Contains("event 14 from player " + std::to_string(sender) + " ignored", LogLevel::Warning));
        EXPECT_TRUE(log.Contains("event 17 from player " + std::to_string(sender) + " ignored", LogLevel::Warning));

        // The table logic's own are taken.
        table.Feed(17, R"({"UserId":"room-2"})");
        EXPECT_EQ(table.SeatView(1), "-");
    }
}

// Two shapes fail here: a text whose field has the wrong type, and a content that is a number and
// no text at all. Neither uses up the one description a table accepts, so the valid one that
// follows still opens the gate.
TEST(GamePlayDispatch, AMalformedDescriptionKeepsTheGateWithALogLine) {
    TableFixture table;
    table.Open();
    LogCapture log;
    table.Feed(1, "{\"MaxPlayer\":\"nine\"}");
    table.FeedValue(1, JsonValue::FromInt64(9));
    EXPECT_TRUE(table.gamePlay->IgnorResposes);
    EXPECT_TRUE(log.Contains("TableInfo", LogLevel::Warning));
    table.FeedRecord(1, TableFixture::Table("HoldemTable", 9));
    EXPECT_FALSE(table.gamePlay->IgnorResposes);
    EXPECT_TRUE(table.Shown("Seats9"));
}

// The code shown is the room's name. It is filled in even with an empty player list, so it does
// not depend on anyone else being seated.
TEST(GamePlayDispatch, APrivateTableShowsItsRoomAsTheShareCode) {
    TableFixture table;
    table.SetRoom(2, "PT-4821");
    table.StartTable(TableFixture::Table("PrivateTable", 9), {});
    EXPECT_TRUE(table.Shown("ShareCode"));
    EXPECT_EQ(table.TextAt("ShareCode"), "PT-4821");
    EXPECT_TRUE(table.Shown("Seats9"));
    EXPECT_FALSE(table.Shown("Seats5"));
}

// The local player sits on slot 0 and the others follow by distance: slot = (seat number - local
// number), plus the number of seats when negative. With five seats and local number 3, number 0
// gives -3 + 5 = 2 and number 4 gives 1.
TEST(GamePlayDispatch, SlotsFollowTheSeatNumbersAroundTheLocalPlayer) {
    const struct {
        int maxPlayer;
        int localPosition;
        std::vector<int> positions;
        std::vector<int> slots;
    } cases[] = {
        {5, 3, {0, 1, 2, 4}, {2, 3, 4, 1}},
        {5, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {9, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {9, 6, {0, 3, 5, 8}, {3, 6, 8, 2}},
        {5, 7, {5, 6, 8, 9}, {3, 4, 1, 2}},  // seat numbers need not start at 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxPlayer << " seats, local seat number " << c.localPosition);
        TableFixture table;
        // The room size counts the local player too. Actor numbers below start at 2 because 1 is
        // taken by the local player.
        table.SetRoom(static_cast<int>(c.positions.size()) + 1);
        Players players{Local(c.localPosition)};
        for (size_t i = 0; i < c.positions.size(); ++i) {
            players.push_back(TableFixture::Player(static_cast<int>(i) + 2, 'P' + std::to_string(i), c.positions[i]));
        }
        table.StartTable(TableFixture::Table("HoldemTable", c.maxPlayer), players);
        EXPECT_EQ(table.Seat(0)->SeatNumber(), c.localPosition);
        EXPECT_EQ(table.gamePlay->PlayersInLocalRoom(), static_cast<int>(c.positions.size()) + 1);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            const MySeat* seat = table.Seat(c.slots[i]);
            EXPECT_EQ(seat->PlayerName(), 'P' + std::to_string(i)) << "slot " << c.slots[i];
            EXPECT_EQ(seat->SeatNumber(), c.positions[i]);
        }
    }
}

// Five slots serve a table of six here, numbered 0 to 4. Neel is 5 places from the local player
// and would need slot 5, so he is left out with a warning and the others are seated as usual.
TEST(GamePlayDispatch, ASeatNumberOutsideTheLayoutIsIgnoredWithALogLine) {
    TableFixture table;
    table.SetRoom(3);
    LogCapture log;
    // A table of six on the five-seat layout: the sixth seat number has no slot.
    table.StartTable(TableFixture::Table("HoldemTable", 6),
                     {Local(0), TableFixture::Player(2, "Asha", 1), TableFixture::Player(3, "Neel", 5)});
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1000 D\nAsha ₹1000\n-\n-\n-\n");
    EXPECT_TRUE(log.Contains("seat number 5 of Neel has no place", LogLevel::Warning));
}

TEST(GamePlayDispatch, EnablingASeatUpdatesAShownSlotAndNeverSeatsANumberTwice) {
    TableFixture table;
    table.SetRoom(3);
    PlayerInfo asha = TableFixture::Player(2, "Asha", 1, 800);
    table.StartTable(TableFixture::Table("HoldemTable", 5), {Local(0), asha});
    const std::string picture = table.Seat(1)->PlayerImg();

    // The slot is shown: only balance, user id and dealer button change.
    PlayerInfo again = TableFixture::Player(4, "Renamed", 1, 650, "D");
    again.UserId = "room-4b";
    // Seat number 1 is already shown on slot 1: the other entry for it is not seated twice.
    PlayerInfo twin = TableFixture::Player(3, "Twin", 1, 500);
    // The entry carries another name and actor number, yet name, actor and picture stay those of
    // the player first seated. Only 800 to 650, the new user id and the dealer button get through.
    table.FeedRecord(2, Players{Local(0), again});
    EXPECT_EQ(table.SeatView(1), "Asha ₹650 D");
    EXPECT_EQ(table.Seat(1)->UserID(), "room-4b");
    EXPECT_EQ(table.Seat(1)->ActorNr(), 2);
    EXPECT_EQ(table.Seat(1)->PlayerImg(), picture);
    // The twin is another actor with seat number 1, which slot 1 already shows. The count stays at
    // 2, so he gets no free slot elsewhere.
    table.FeedRecord(10, twin);
    EXPECT_EQ(table.gamePlay->PlayersInLocalRoom(), 2);
}

// Alone, the player is seated from the session data: balance 5000.5, seat number 0 and no user id
// yet. The list then supplies 990 and the id but leaves the stored number at 0, although placing
// uses the listed 2: Asha's 4 - 2 gives slot 2.
TEST(GamePlayDispatch, TheLocalPlayerSeatedAloneKeepsSeatNumberZeroWhenTheListComes) {
    TableFixture table;
    table.StartTable(TableFixture::Table("HoldemTable", 5), {});
    EXPECT_EQ(table.SeatsView(), "Ravi ₹5000.5 D\n-\n-\n-\n-\n");
    EXPECT_EQ(table.Seat(0)->UserID(), "");
    table.SetRoom(2);
    table.FeedRecord(2, Players{TableFixture::Player(1, "Ravi", 2, 990, "P"), TableFixture::Player(2, "Asha", 4)});
    EXPECT_EQ(table.Seat(0)->SeatNumber(), 0);
    EXPECT_EQ(table.SeatView(0), "Ravi ₹990");
    EXPECT_EQ(table.Seat(0)->UserID(), "room-1");
    EXPECT_EQ(table.SeatView(2), "Asha ₹1000");  // placed around seat number 2
}

// A newcomer's list never names the local player: it is placed around the local seat all the same.
TEST(GamePlayDispatch, AListWithoutTheLocalPlayerIsPlacedAroundTheLocalSeat) {
    {
        TableFixture table;
        table.SetRoom(3);
        table.StartTable(TableFixture::Table("HoldemTable", 5), {Local(1), TableFixture::Player(2, "Asha", 2)});
        table.FeedRecord(10, TableFixture::Player(3, "Neel", 4));
        EXPECT_EQ(table.SeatsView(), "Ravi ₹1000 D\nAsha ₹1000\n-\nNeel ₹1000\n-\n");
    }
    // Slot 0 still stores number 0 here, but placing must use the 2 from the earlier list. Asha's
    // 3 then gives slot 1; counted from 0 she would land on slot 3.
    TableFixture alone;  // seated alone first, then given seat number 2
    alone.StartTable(TableFixture::Table("HoldemTable", 5), {});
    alone.SetRoom(3);
    alone.FeedRecord(2, Players{TableFixture::Player(1, "Ravi", 2, 990, "P")});
    alone.FeedRecord(10, TableFixture::Player(2, "Asha", 3));
    EXPECT_EQ(alone.SeatView(1), "Asha ₹1000");
}

// Slots are counted from the local player, so without one there is no starting point and both
// entries are passed over. The loader goes all the same, so the player is not left waiting behind
// it.
TEST(GamePlayDispatch, AListWithoutTheLocalPlayerSeatsNobodyUntilSlotZeroIsShown) {
    TableFixture table;
    table.SetRoom(3);
    table.StartTable(TableFixture::Table("HoldemTable", 5),
                     {TableFixture::Player(2, "Asha", 1), TableFixture::Player(3, "Neel", 3)});
    EXPECT_EQ(table.gamePlay->PlayersInLocalRoom(), 0);
    EXPECT_FALSE(table.Shown("Loader"));
}

// A picture needs the player to be in the room, where the property lives. Neel is actor 3: with
// two in the room nothing is fetched for him, with three his address is. Seating someone who is
// not in the room, such as actor 7, must simply do without.
TEST(GamePlayDispatch, TheOthersPicturesComeFromTheirProfileProperty) {
    TableFixture table;
    table.SetRoom(2);
    table.StartTable(TableFixture::Table("HoldemTable", 5),
                     {Local(0), TableFixture::Player(2, "Asha", 1), TableFixture::Player(7, "Gone", 2)});
    std::vector<std::string> fetched;
    // Replaced only after the table has started, so the pictures asked for during seating are not
    // recorded.
    MySeat::PictureDownloader = [&](const std::string& address, auto) { fetched.push_back(address); };
    table.FeedRecord(10, TableFixture::Player(3, "Neel", 3));
    table.SetRoom(3);
    // Seat number 4 is used this time because number 3 is already shown, and a shown slot keeps
    // its picture. Only a newly filled slot asks for one.
    table.FeedRecord(10, TableFixture::Player(3, "Neel", 4));
    // The downloader is static and holds a reference to a local list, so it must be reset before
    // this test ends. Otherwise a later table would write through a dangling reference.
    MySeat::PictureDownloader = nullptr;
    EXPECT_EQ(fetched, (std::vector<std::string>{"https://pictures.test/3.png"}));
}

// For fun tables the score itself is shown, with a ceiling: 25000000 becomes 10000000, while
// 1500.5 passes unchanged. For cash the source differs by table type, and the score of 900 is not
// used at the private and play-now tables.
TEST(GamePlayDispatch, AloneAtTheTableTheAmountShownDependsOnTheTable) {
    const struct {
        const char* tableType;
        const char* tableFor;
        const char* score;
        int cashPoints;
        int gameCashPoints;
        const char* shown;
    } cases[] = {
        {"HoldemTable", "Fun", "25000000", 0, 0, "₹10000000"},
        {"PrivateTable", "Cash", "900", 3000, 0, "₹3000"},   // big blind 50 x 100 = 5000, capped
        {"PrivateTable", "Cash", "900", 8000, 0, "₹5000"},
        {"PlayNow", "Cash", "900", 5000, 1200, "₹1200"},     // the cash brought to the table
        {"HoldemTable", "Cash", "800", 500, 1200, "₹500"},   // the score, capped at the cash points
        {"SitnGo", "Fun", "1500.5", 0, 0, "₹1500.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tableType << " " << c.tableFor);
        PlayerDataModel player = TableFixture::DefaultPlayer();
        player.Score = c.score;
        player.CashPoints = c.cashPoints;
        TableFixture table(player);
        // Has to be set before the table starts, because the amount is worked out when the lone
        // player is seated.
        table.network->gameCashPoints = c.gameCashPoints;
        table.StartTable(TableFixture::Table(c.tableType, 5, c.tableFor, 50, 25), {});
        EXPECT_EQ(table.SeatView(0), std::string("Ravi ") + c.shown + " D");
        EXPECT_EQ(table.Seat(0)->DbID(), "1001");
        EXPECT_FALSE(table.Shown("Loader"));
    }
}

// Seats are freed by room user id, not by seat number. An id that no slot carries leaves the count
// at 2 and only writes a log line that names it.
TEST(GamePlayDispatch, AFreedSeatIsDisabledAndAnUnknownOneOnlyLogged) {
    TableFixture table;
    table.SetRoom(3);
    table.StartTable(TableFixture::Table("HoldemTable", 5),
                     {Local(0), TableFixture::Player(2, "Asha", 1), TableFixture::Player(3, "Neel", 2)});
    LeavePlayer leaving;
    leaving.UserId = "room-2";
    table.FeedRecord(17, leaving);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1000 D\n-\nNeel ₹1000\n-\n-\n");
    LogCapture log;
    leaving.UserId = "room-9";
    table.FeedRecord(17, leaving);
    EXPECT_EQ(table.gamePlay->PlayersInLocalRoom(), 2);
    EXPECT_TRUE(log.Contains("room-9"));
    // The freed slot takes the next player with that seat number.
    table.FeedRecord(10, TableFixture::Player(4, "Dev", 1));
    EXPECT_EQ(table.SeatView(1), "Dev ₹1000");
}

TEST(GamePlayDispatch, WaitMessages) {
    {
        SCOPED_TRACE("alone at a play-now table");
        TableFixture table;
        table.StartTable(TableFixture::Table("PlayNow", 5, "Fun"), {});
        EXPECT_EQ(table.MessageLine(), "Searching for players...");
        // The search line has no time limit of its own, unlike a passing toast. It goes when the
        // second player is seated, and the two seconds further down let it fade.
        table.driver.AdvanceSeconds(30);
        EXPECT_EQ(table.MessageLine(), "Searching for players...");  // until hidden
        table.SetRoom(2);
        table.FeedRecord(10, TableFixture::Player(2, "Asha", 1));
        table.driver.AdvanceSeconds(2);
        EXPECT_EQ(table.MessageLine(), "");
    }
    {
        SCOPED_TRACE("a seating list shows the line and hides it at once");
        TableFixture table;
        table.SetRoom(2);
        table.StartTable(TableFixture::Table("HoldemTable", 5), {Local(0)});
        table.driver.AdvanceSeconds(2);
        EXPECT_EQ(table.MessageLine(), "");
    }
    {
        SCOPED_TRACE("a sit-n-go of six with four seats shown");
        TableFixture table;
        table.SetRoom(4);
        table.StartTable(TableFixture::Table("SitnGo", 6, "Fun"),
                         {Local(0), TableFixture::Player(2, "Asha", 1), TableFixture::Player(3, "Neel", 2),
                          TableFixture::Player(4, "Om", 3)});
        // The number is the table size less the seats shown: 6 - 4 = 2, and 6 - 5 = 1 once Uma is
        // seated.
        EXPECT_EQ(table.MessageLine(), "Please wait while 2 player join");
        // Each new player counts at once: the table logic sends no seating list until the start.
        table.FeedRecord(10, TableFixture::Player(5, "Uma", 4));
        table.driver.AdvanceSeconds(2);
        EXPECT_EQ(table.MessageLine(), "Please wait while 1 player join");
    }
    {
        SCOPED_TRACE("no search once a tournament is over");
        TableFixture table;
        table.Open();
        // Event 16 is not gated, so it can arrive before the description. The flag it sets then
        // holds back the search line, but the local player is still seated alone.
        table.Feed(16, "\"2002\"");
        table.FeedRecord(1, TableFixture::Table("PlayNow", 5, "Fun"));
        EXPECT_EQ(table.gamePlay->PlayersInLocalRoom(), 1);
        EXPECT_EQ(table.MessageLine(), "");
    }
}

// The tournament counts as over whoever won; only the congratulation depends on the id. The id may
// come quoted, quoted twice, between "_." and "._", or as a plain number, and must then match as a
// whole: 10011 contains 1001 but does not count.
TEST(GamePlayDispatch, EventSixteenCountsAsWonOnlyForTheStoredAccount) {
    const struct {
        const char* content;
        bool won;
    } cases[] = {{"\"1001\"", true}, {"\"\\\"1001\\\"\"", true}, {"\"_.1001._\"", true}, {"1001", true},
                 {"\"1002\"", false}, {"\"10011\"", false}, {"\"\"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        TableFixture table;
        table.Open();
        auto content = Json::Parse(c.content);
        ASSERT_TRUE(content);
        table.FeedValue(16, *content);
        EXPECT_TRUE(table.gamePlay->IsTournamentOver);
        table.driver.AdvanceSeconds(0.5);
        EXPECT_EQ(table.MessageLine(), c.won ? "Congratulations ! You have won the tournament ." : "");
    }
}

// Two groups are mixed on purpose: codes without a handler (18, 25, 26, 200), and handled codes 2,
// 3 and 10 whose content cannot be read. The gate is already open here, so it is not what stops
// them.
TEST(GamePlayDispatch, CodesWithoutAHandlerAndWrongContentsChangeNothing) {
    TableFixture table;
    table.SetRoom(2);
    table.StartTable(TableFixture::Table("HoldemTable", 5), {Local(0), TableFixture::Player(2, "Asha", 1)});
    const std::string before = table.SeatsView();
    LogCapture log;
    table.FeedValue(18, JsonValue::FromBool(true));
    table.FeedValue(25, JsonValue::FromString("{\"UserId\":\"1002\",\"Message\":\"\"}"));
    table.FeedValue(26, JsonValue::FromString("hello"));
    table.FeedValue(200, JsonValue::FromString("[]"));
    table.Feed(2, "[{\"Position\":\"one\"}]");
    table.FeedValue(3, JsonValue::FromInt64(3));
    table.Feed(10, "not json");
    EXPECT_EQ(table.SeatsView(), before);
    // The entry sound would betray a player who was taken in part before reading failed. None may
    // have played, even though the list and the newcomer event are the ones that seat people.
    EXPECT_EQ(table.driver.Audio().CountPlayed("sounds/entry"), 0u);
    EXPECT_TRUE(log.Contains("PlayerInfo", LogLevel::Warning));
}
}  // namespace
