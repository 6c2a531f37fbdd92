// Background and return, resume, lost connections and leaving the table.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "settings/Constants.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TableFixture.h"
#include "ui/GamePopup.h"
#include "ui/ToastMessage.h"

namespace {
// A table whose lobby screen is a registered scene, so that leaving can be watched.
struct LeavingTable : TableFixture {
    bool lobbyLoaded = false;
    // The scene must be registered before anything can leave. The constructor then seats two
    // players with 1000 each, which is why several tests expect the same unchanged seat text when
    // the table is kept.
    LeavingTable() {
        driver.GetEngine().Scenes().Register(Constants::Scene_Type_Lobby, [this](Scene&) { lobbyLoaded = true; });
        SetRoom(2);
        StartTable(Table("HoldemTable", 5), {Player(1, "Ravi", 0, 1000, "D"), Player(2, "Asha", 1)});
    }
    // Gives an empty string while the popup is hidden, even if its text is set, so one comparison
    // checks both that the popup shows and what it says.
    std::string LowFundText() const {
        return popups->LowFundPopUp->ActiveSelf() ? popups->LowFundPopUpText->text : std::string();
    }
};

// The loader has no timeout: 30 seconds after the return it is still up, and only the resume,
// event 19, takes it away. The resume also overwrites what the seat showed, here 1000 with 700.
TEST(GamePlayConnection, ARefusedBackgroundEventLeavesTheLoaderUntilTheResume) {
    TableFixture table;
    table.SetRoom(2);
    table.StartTable(TableFixture::Table("HoldemTable", 5),
                     {TableFixture::Player(1, "Ravi", 0, 1000, "D"), TableFixture::Player(2, "Asha", 1)});
    table.service.Refuse("RaiseEvent");
    table.gamePlay->OnApplicationPause(true);
    table.gamePlay->OnApplicationPause(false);
    EXPECT_TRUE(table.Shown("Loader"));
    table.driver.AdvanceSeconds(30);
    EXPECT_TRUE(table.Shown("Loader"));
    table.Feed(19, R"({"actorlist":[{"ActorNr":1,"DbUserId":"1001","ActorScore":700,"Position":0,"UserId":"room-1",)"
                   R"("PlayerType":"D","CanCall":true}],"potvalue":40,"RemainTime":0})");
    EXPECT_FALSE(table.Shown("Loader"));
    EXPECT_EQ(table.SeatView(0), "Ravi ₹700 D");
    EXPECT_EQ(table.gamePlay->PotAmount, Decimal(40));
}

// Event 19 passes the gate and can seat players by itself, yet it does not open the gate: only a
// table description does that. Ravi holds seat number 3 and takes slot 0, so Asha with number 4
// lands on slot 1, and the ring marks her because the turn names her id.
TEST(GamePlayConnection, AResumeBeforeAnyTableDescriptionSeatsTheTable) {
    TableFixture table;
    table.SetRoom(1);
    table.Open();
    table.Feed(19, R"({"CommunityCard":[{"cardType":0,"cardNumber":2}],"actorlist":[)"
                   R"({"ActorNr":1,"DbUserId":"1001","UserName":"Ravi","ActorScore":700,"Position":3,"UserId":"room-1"},)"
                   R"({"ActorNr":2,"DbUserId":"1002","UserName":"Asha","ActorScore":600,"Position":4,"UserId":"room-2"}],)"
                   R"("CurrentPlayerTurn":{"DbUserId":"1002","Position":4},"potvalue":40,"RemainTime":5})");
    EXPECT_TRUE(table.gamePlay->IgnorResposes);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹700\nAsha ₹600 ring\n-\n-\n-\n");
    EXPECT_EQ(table.BoardView(), "2s . . . .");
    EXPECT_TRUE(table.Shown("Pots/Pot0"));  // alone in the room: the main pot marker shows
    EXPECT_FALSE(table.Shown("Loader"));
}

// One loss is reported through two callbacks in the same frame. The popup must still reach its
// full size half a second later, and neither callback may start a reconnect, while the seats stay
// as they were.
TEST(GamePlayConnection, ALostLocalConnectionShowsThePopupOnceAndDoesNotRejoin) {
    LeavingTable table;
    table.service.QueueConnectionLost("timeout");
    table.service.QueueDisconnected();
    table.driver.StepFrame();
    EXPECT_TRUE(table.popups->InternetDisconnectPopUp->ActiveSelf());
    table.driver.AdvanceSeconds(0.5);
    EXPECT_EQ(table.popups->InternetDisconnectPopUp->Child(0)->LocalScale(), Vector3::One());
    EXPECT_EQ(table.service.CountOf("ReconnectAndRejoin"), 0u);
    EXPECT_EQ(table.service.CountOf("Reconnect"), 0u);
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1000 D\nAsha ₹1000\n-\n-\n-\n");
}

TEST(GamePlayConnection, AnotherPlayersLostConnectionBringsBackTheWaitMessage) {
    // Each row gives the room count after the loss, whether event 17 frees the seat, and how long
    // the message takes. A sit-n-go that has not started waits 3 seconds, the other rows are
    // checked around 10. With five places and two players still in the room, the sit-n-go text
    // counts 5 - 2 = 3.
    const struct {
        const char* name;
        const char* tableType;
        bool started;
        int roomAfterLoss;
        bool seatFreed;
        double delay;
        const char* message;
    } cases[] = {
        {"play-now, the seat freed meanwhile", "PlayNow", false, 1, true, 10, "Searching for players..."},
        {"play-now, both seats still shown", "PlayNow", false, 1, false, 10, ""},
        {"play-now, the room still holds two", "PlayNow", false, 2, true, 10, ""},
        {"sit-n-go before its first hand", "SitnGo", false, 2, false, 3, "Please wait while 3 player join"},
        {"sit-n-go under way", "SitnGo", true, 1, true, 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture table;
        table.SetRoom(2);
        TableInfo info = TableFixture::Table(c.tableType, 5, "Fun");
        info.IsGameStarted = c.started;
        table.StartTable(info, {TableFixture::Player(1, "Ravi", 0), TableFixture::Player(2, "Asha", 1)});
        // Seating already put up a wait message. It is cleared first, so that a text found later
        // can only come from the lost connection.
        table.Find("MessageToast")->GetComponent<ToastMessage>()->HideToast();
        table.driver.AdvanceSeconds(2);
        ASSERT_EQ(table.MessageLine(), "");

        table.SetRoom(c.roomAfterLoss);
        table.service.QueuePlayerDisconnected(2);
        table.driver.StepFrame();
        EXPECT_EQ(table.SeatView(1), "Asha ₹1000");  // the seat waits for event 17
        if (c.seatFreed) table.Feed(17, R"({"UserId":"room-2"})");
        // The two checks straddle the delay: with 10 seconds the line is still empty at about 9.8
        // and must hold its final text at about 10.2. Rows with an empty message check that
        // nothing appears at either moment.
        table.driver.AdvanceSeconds(c.delay - 0.2);
        EXPECT_EQ(table.MessageLine(), "");
        table.driver.AdvanceSeconds(0.4);
        EXPECT_EQ(table.MessageLine(), c.message);
    }
}

TEST(GamePlayConnection, TheLeaveMessagesTellWhyTheTableWasLeft) {
    const struct {
        std::vector<int> codes;
        const char* message;
    } cases[] = {
        {{13}, "You don't have sufficient amount to play on this table!"},
        {{23}, "Your game winning amount has exceeded 21 crores!"},
        {{23, 13}, "You don't have sufficient amount to play on this table!"},  // both: the first text wins
        {{20}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        LeavingTable table;
        table.service.SetAutoAnswer(false);
        for (int code : c.codes) table.FeedValue(static_cast<uint8_t>(code), JsonValue::FromBool(true));
        // Each leave event sends its own request, so the row with 23 and 13 counts two although
        // the table is left once.
        EXPECT_EQ(table.service.CountOf("LeaveRoom"), c.codes.size());
        // The dialog is opened by hand so the next frames can show who closes it: the popup does
        // so at once, while without a popup it stays up on the way to the lobby.
        table.popups->StartProgress();
        table.service.QueueLeftRoom();
        table.driver.StepFrame();
        EXPECT_EQ(table.LowFundText(), c.message);
        // The empty text marks the row without a popup, which turns around both expectations that
        // follow: the dialog stays and the lobby loads within 1.1 seconds.
        const bool popup = *c.message != '\0';
        EXPECT_EQ(table.popups->ProgressDialog->ActiveSelf(), !popup);
        table.driver.AdvanceSeconds(1.1);
        EXPECT_EQ(table.lobbyLoaded, !popup);  // the popup's OK loads the lobby instead
        if (!popup) continue;
        table.service.QueueConnectedToMaster();
        table.driver.StepFrame();
        EXPECT_FALSE(table.popups->ProgressDialog->ActiveSelf());
    }
}

// The content acts as the confirmation. With an empty value neither the request goes out nor is a
// fund flag set, so a later leave cannot show a popup for a reason that never applied.
TEST(GamePlayConnection, LeaveEventsWithoutAContentDoNothing) {
    LeavingTable table;
    table.FeedValue(13, JsonValue());
    table.FeedValue(20, JsonValue());
    table.FeedValue(23, JsonValue());
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
    EXPECT_FALSE(table.gamePlay->IsPlayerLowFund);
    EXPECT_FALSE(table.gamePlay->isPlayerHighFund);
}

TEST(GamePlayConnection, LeavingTheAlreadyPlayingWay) {
    {
        SCOPED_TRACE("low funds: the loader goes and the table stays");
        LeavingTable table;
        // The flag is set directly, without event 13, so no request is under way. Three seconds
        // are waited because the other path loads the lobby after two, and an unwanted load would
        // have shown by then.
        table.gamePlay->IsPlayerLowFund = true;
        table.Find("Loader")->SetActive(true);
        table.gamePlay->AlReadyPlayingLeave();
        table.driver.AdvanceSeconds(3);
        EXPECT_FALSE(table.Shown("Loader"));
        EXPECT_FALSE(table.lobbyLoaded);
        EXPECT_EQ(table.LowFundText(), "");
    }
    {
        SCOPED_TRACE("otherwise the lobby 2 seconds after leaving");
        LeavingTable table;
        table.gamePlay->AlReadyPlayingLeave();
        EXPECT_EQ(table.service.CountOf("LeaveRoom"), 1u);
        table.driver.AdvanceSeconds(1.9);
        EXPECT_FALSE(table.lobbyLoaded);
        table.driver.AdvanceSeconds(0.2);
        EXPECT_TRUE(table.lobbyLoaded);
    }
}

// Three things are still outstanding when the table goes: a wait message due in 10 seconds, the
// leave callbacks, and new events. After 12 seconds none of them may have loaded the lobby, opened
// a popup or sent a second request.
TEST(GamePlayConnection, ADestroyedTableHearsNothingMoreFromTheServiceOrItsPendingCalls) {
    LeavingTable table;
    table.service.SetAutoAnswer(false);
    table.SetRoom(1);
    table.service.QueuePlayerDisconnected(2);  // the wait message is due 10 s later
    table.driver.StepFrame();
    table.FeedValue(20, JsonValue::FromBool(true));  // the leave handlers wait for the service
    ASSERT_EQ(table.service.CountOf("LeaveRoom"), 1u);
    GameObject::Destroy(table.tableView);
    // A frame runs between the destruction and the queued callbacks, so they arrive when the table
    // is already gone.
    table.driver.StepFrame();

    table.service.QueueLeftRoom();
    table.service.QueueConnectedToMaster();
    table.service.QueueConnectionLost("timeout");
    table.service.QueueEvent(20, JsonValue::FromBool(true), 0);
    table.driver.AdvanceSeconds(12);
    EXPECT_FALSE(table.lobbyLoaded);
    EXPECT_FALSE(table.popups->InternetDisconnectPopUp->ActiveSelf());
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 1u);
}

// Covers two ways to fail: no connection when event 13 arrives, and a refused request while
// connected. Both must leave the seats and the instance in place. Event 13 has marked low funds by
// then, but its popup waits for a leave that succeeds.
TEST(GamePlayConnection, AFailedLeaveKeepsTheTable) {
    LeavingTable table;
    table.service.SetConnected(false);  // the request fails at once
    table.FeedValue(13, JsonValue::FromBool(true));
    table.service.SetConnected(true);
    table.service.Refuse("LeaveRoom");
    table.gamePlay->LeaveRoom();
    table.driver.AdvanceSeconds(2);
    EXPECT_FALSE(table.lobbyLoaded);
    EXPECT_EQ(table.LowFundText(), "");
    EXPECT_EQ(table.SeatsView(), "Ravi ₹1000 D\nAsha ₹1000\n-\n-\n-\n");
    EXPECT_EQ(GamePlay::instance, table.gamePlay);
}
}  // namespace
