#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "settings/Preferences.h"
#include "table/ExitGameHandler.h"
#include "table/GamePlay.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/TableFixture.h"
#include "ui/GamePopup.h"
#include "ui/LobbyScreen.h"

namespace {
// The lobby screen as far as the exit question sees it: the host of the table view.
class StandInLobby : public LobbyScreen {
public:
    // Registers itself as the current lobby for its whole lifetime; the destructor takes that
    // registration back, so the next test starts without it.
    explicit StandInLobby(GameObject* tableView) : tableView_(tableView) { SetCurrent(this); }
    ~StandInLobby() override { ClearCurrent(this); }
    GameObject* GameSceneObject() override { return tableView_.Get(); }
    bool IsHoldemListShown() override { return false; }
    bool IsBuyInPanelShown() override { return false; }
    void CancelBuyIn() override {}
    void HideHoldemTables() override {}
    bool IsPrivateTableFormShown() override { return false; }
    void HidePrivateTableForm() override {}

private:
    Ref<GameObject> tableView_;
};

// Member order matters: the lobby is built from the table's view, so the table must be declared
// first, and it is destroyed last.
struct ExitQuestion : ::testing::Test {
    TableFixture table;
    StandInLobby lobby{table.tableView};
    int lobbyLoads = 0;

    void SetUp() override {
        table.driver.GetEngine().Scenes().Register("Lobby", [this](Scene&) { ++lobbyLoads; });
        // The leave's callbacks are delivered by hand, in the order the service sends them.
        table.service.SetAutoAnswer(false);
    }

    GameObject* Question() const { return table.popups->YesNoPopup.Get(); }
    bool ProgressShown() const { return table.popups->ProgressDialog->ActiveSelf(); }
    // Shows the question directly, without the back button, so it also works when no table is
    // open. The quarter second lets it finish opening before a click.
    void Ask() {
        table.popups->ShowYesNoAlert(GamePlay::ExitQuestion);
        table.driver.AdvanceSeconds(0.25);
    }
    // The assertion sits in a void helper, so a missing button ends only this helper; the calling
    // test goes on and its later expectations fail too.
    void Answer(const char* button) {
        ASSERT_TRUE(table.driver.Click("GamePopup/ExitYesNoPopup/Panel/" + std::string(button))) << button;
    }
};

TEST_F(ExitQuestion, IsThePopupManagersQuestionAndCarriesItsText) {
    table.Open();
    ASSERT_TRUE(table.driver.Click("Lobby/TableView/ButtonBack"));
    ASSERT_NE(Question(), nullptr);
    EXPECT_TRUE(Question()->ActiveInHierarchy());
    const auto* handler = Question()->GetComponent<ExitGameHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->PopupMessage->text, "Are you sure you want to exit this Game Play?");
    EXPECT_EQ(table.popups->YesNoPopupMessage.Get(), handler->PopupMessage.Get());
}

TEST_F(ExitQuestion, YesAtATableLeavesTheRoomAndReloadsTheLobby) {
    table.Open();
    Ask();
    Answer("ButtonYes");
    EXPECT_FALSE(table.tableView->ActiveSelf());
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 1u);
    EXPECT_TRUE(ProgressShown());
    EXPECT_FALSE(Preferences::IsPopupOpen);
    EXPECT_EQ(table.driver.Device().quits, 0);

    table.driver.StepFrames(2);
    EXPECT_EQ(lobbyLoads, 1);
    EXPECT_EQ(GamePlay::instance, nullptr) << "the reload discards the table view";
    table.driver.AdvanceSeconds(0.25);
    EXPECT_FALSE(Question()->ActiveSelf());

    table.service.QueueLeftRoom();
    table.driver.StepFrame();
    EXPECT_TRUE(ProgressShown()) << "the dialog stays until the service is back on the master server";
    EXPECT_EQ(table.service.CountOf("Connect"), 0u);

    table.service.QueueConnectedToMaster();
    table.driver.StepFrame();
    EXPECT_FALSE(ProgressShown());
    ASSERT_EQ(table.service.CountOf("Connect"), 1u);
    EXPECT_EQ(table.service.Last("Connect")->Name, "v1");
}

// A refused request brings no left-room callback, and that callback starts the sequence which
// closes the dialog. The lobby load does not wait for it, so it still happens within two frames.
TEST_F(ExitQuestion, AFailedLeaveStillLoadsTheLobbyAndKeepsTheDialog) {
    table.Open();
    table.service.Refuse("LeaveRoom");
    Ask();
    Answer("ButtonYes");
    table.driver.StepFrames(2);
    EXPECT_EQ(lobbyLoads, 1);
    EXPECT_TRUE(ProgressShown());
}

TEST_F(ExitQuestion, NoClosesTheQuestionAndStaysAtTheTable) {
    table.Open();
    Ask();
    Answer("ButtonNo");
    EXPECT_TRUE(Question()->ActiveSelf()) << "the question closes with its animation";
    table.driver.AdvanceSeconds(0.25);
    EXPECT_FALSE(Question()->ActiveSelf());
    EXPECT_FALSE(Preferences::IsPopupOpen);
    EXPECT_TRUE(table.tableView->ActiveSelf());
    EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
    table.driver.StepFrames(2);
    EXPECT_EQ(lobbyLoads, 0);
}

// The first round has a lobby whose table view was never opened, the second has no current lobby
// at all. The quit counter runs on across both rounds, hence the comparison with the value read at
// the start of each.
TEST_F(ExitQuestion, YesAwayFromATableQuitsTheApplication) {
    for (bool withLobby : {true, false}) {
        SCOPED_TRACE(withLobby ? "table view off" : "no lobby screen");
        if (!withLobby) LobbyScreen::ClearCurrent(&lobby);
        const int quits = table.driver.Device().quits;
        Ask();
        Answer("ButtonYes");
        EXPECT_EQ(table.driver.Device().quits, quits + 1);
        EXPECT_EQ(table.service.CountOf("LeaveRoom"), 0u);
        table.driver.StepFrames(2);
        EXPECT_EQ(lobbyLoads, 0);
    }
}
}  // namespace
