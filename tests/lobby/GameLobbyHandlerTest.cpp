/*
 * Tests how the lobby handler fills its header, joins a play-now table and keeps the hold'em list
 * fresh, on a scene assembled by hand. A test stores a player record, calls the handler with table
 * data, and reads the outcome from the scripted client's requests, the popups and the table view.
 * The scripted client is installed before the network manager is created and removed at the end,
 * because a static holds it beyond the single test.
 */
#include "lobby/GameLobbyHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "settings/Constants.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScriptedMultiplayerClient.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

namespace {
// The Panel must stay the first child, since SetUp reaches it as Child(0) to hang the low-fund
// text on it. The popup starts hidden, as a popup nobody has asked for.
GameObject* MakePopup(GameObject* parent, const std::string& name) {
    GameObject* popup = GameObject::Create(name, parent);
    GameObject::Create("Panel", popup);
    popup->SetActive(false);
    return popup;
}

struct GameLobbyHandlerTest : ::testing::Test {
    // The driver is declared before the service because the service is built from its engine.
    // Members are destroyed in reverse order, so the engine also outlives the service.
    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};
    GameNetworkManager* manager = nullptr;
    GamePopup* popups = nullptr;
    GameLobbyHandler* lobby = nullptr;

    void SetUp() override {
        // Preferences keeps process-wide values, which would otherwise carry over from the test
        // that ran before.
        Preferences::ResetProcessValues();
        GameNetworkManager::SetClient(&service);
        manager = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
        GameObject* popupRoot = GameObject::Create("GamePopup");
        popups = popupRoot->AddComponent<GamePopup>();
        popups->ProgressDialog = GameObject::Create("Progress", popupRoot);
        popups->ProgressDialog->SetActive(false);
        popups->LowFundPopUp = MakePopup(popupRoot, "LowFund");
        popups->LowFundPopUpText = GameObject::Create("Text", popups->LowFundPopUp->Child(0))->AddComponent<Text>();
        popups->InternetDisconnectPopUp = MakePopup(popupRoot, "Disconnect");

        GameObject* root = GameObject::Create("Lobby");
        lobby = root->AddComponent<GameLobbyHandler>();
        lobby->GameScene = GameObject::Create("GameScene", root);
        lobby->GameScene->SetActive(false);
        lobby->TexasHoldemTables = GameObject::Create("HoldemTables", root);
        lobby->TexasHoldemTables->SetActive(false);
        lobby->TexasHoldemGameTypeSelection = GameObject::Create("TableKinds", root);
        // These names are the last part of the paths looked up just below, so both have to change
        // together.
        for (const char* name : {"UserName", "UserID", "Chips", "Cash", "SignIn"}) {
            GameObject::Create(name, root)->AddComponent<Text>();
        }
        lobby->UserName = driver.FindComponent<Text>("Lobby/UserName");
        lobby->UserID = driver.FindComponent<Text>("Lobby/UserID");
        lobby->Text_PlayerChips = driver.FindComponent<Text>("Lobby/Chips");
        lobby->Cash_PlayerChips = driver.FindComponent<Text>("Lobby/Cash");
        lobby->FbSignoutText = driver.FindComponent<Text>("Lobby/SignIn");
        driver.StepFrame();
        // Set after the first frame, so that nothing the lobby does while starting can replace it.
        lobby->Type = GameType::PLAY_NOW_TABLE;
    }
    // The service dies with the fixture, so the static pointer to it must not outlive the test.
    void TearDown() override { GameNetworkManager::SetClient(nullptr); }

    void StoreRecord(const std::string& score, const char* cash) {
        PlayerDataModel record;
        record.UserID = "u1";
        record.Score = score;
        // The parse result is dereferenced unchecked, so callers must pass valid decimal text.
        record.CashPoints = *Decimal::Parse(cash);
        PlayerConfig::SavePlayerData(record);
    }
    // A table with a buy-in from 20 to 200. The kind and the active flag are the parameters, as
    // they steer the funds check.
    static JsonUtils::PlayNowTableModel Table(const std::string& tableFor, bool active) {
        JsonUtils::PlayNowTableModel table;
        table.TableName = "Silver";
        table.LobbyName = "PN-7";
        table.SmallBlind = *Decimal::Parse("0.50");
        table.BigBlind = 1;
        table.MinBuyIn = 20;
        table.MaxBuyIn = 200;
        table.PotAmount = 0;
        table.IsActive = active;
        table.Maxplayer = 9;
        table.Rake = *Decimal::Parse("2.5");
        table.TableFor = tableFor;
        return table;
    }
    // Gives an empty string while the popup is hidden, so one comparison covers both whether it
    // shows and what it says.
    std::string LowFundText() { return popups->LowFundPopUp->ActiveSelf() ? popups->LowFundPopUpText->text : ""; }
};

TEST_F(GameLobbyHandlerTest, SetPlayerDataFillsTheHeader) {
    PlayerDataModel record;
    record.UserName = "Ravi";
    record.UserID = "u1";
    record.Score = "12500";
    record.CashPoints = *Decimal::Parse("99.90");
    lobby->SetPlayerData(record);
    EXPECT_EQ(lobby->UserName->text, "Ravi");
    EXPECT_EQ(lobby->UserID->text, "u1");
    // Compared with the formatter's own result, so this checks that the handler uses it and not
    // how the words look.
    EXPECT_EQ(lobby->Text_PlayerChips->text, Utilities::GetCoinsInWord(12500));
    EXPECT_EQ(lobby->Cash_PlayerChips->text, "99.90");
    EXPECT_EQ(lobby->FbSignoutText->text, "Logout");
    // With no action set the sign-in label read Logout; an action in the record replaces that
    // text.
    record.Action = "Login";
    lobby->SetPlayerData(record);
    EXPECT_EQ(lobby->FbSignoutText->text, "Login");
}

TEST_F(GameLobbyHandlerTest, PlayNowChecksTheFundsOfTheTableKind) {
    struct Case {
        const char* name;
        const char* tableFor;
        bool active;
        const char* score;
        const char* cash;
        std::string lowFund;
        bool joins;
        const char* brought;
    };
    // Fun tables look at the score and cash tables at the cash, so 500 in cash does not help a fun
    // table with score 0. Cash must be above 10: 10 is refused and 10.01 passes. The amount
    // brought is the smaller of cash and maximum buy-in, so 10.01 stays 10.01 and 500 becomes 200.
    // An unknown kind neither joins nor shows a popup.
    const std::vector<Case> cases = {
        {"fun without coins", "Fun", true, "0", "500", Constants::KEY_LOW_FUN_MSG, false, "0"},
        {"fun with coins", "Fun", true, "50", "0", "", true, "0"},
        {"cash table closed", "Cash", false, "50", "500", Constants::KEY_LOW_CASH_MSG, false, "0"},
        {"cash of exactly 10", "Cash", true, "50", "10", Constants::KEY_LOW_CASH_MSG, false, "0"},
        {"cash below the maximum buy-in", "Cash", true, "0", "10.01", "", true, "10.01"},
        {"cash above the maximum buy-in", "Cash", true, "0", "500", "", true, "200"},
        {"other table kind", "Tournament", true, "50", "500", "", false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRecord(c.score, c.cash);
        // The manager lives through all cases, so without this reset a refused case would still
        // show the amount of an earlier one.
        manager->gameCashPoints = 0;
        popups->HideLowFundPopUp();
        driver.StepFrames(20);
        // Cleared after the frames, so requests sent while they ran are not counted for this case.
        service.ClearRequests();
        // The progress dialog is already up when the table arrives, so a case that does not join
        // must also take it down.
        popups->StartProgress();
        lobby->JoinPlayNowTable(Table(c.tableFor, c.active));
        EXPECT_EQ(LowFundText(), c.lowFund);
        EXPECT_EQ(service.CountOf("JoinOrCreateRoom"), c.joins ? 1u : 0u);
        EXPECT_EQ(lobby->GameScene->ActiveSelf(), c.joins);
        EXPECT_EQ(popups->ProgressDialog->ActiveSelf(), c.joins);
        EXPECT_EQ(manager->gameCashPoints, *Decimal::Parse(c.brought));
        // A case that joined leaves the table view open, which would spoil the check of the next
        // one.
        lobby->GameScene->SetActive(false);
    }
}

TEST_F(GameLobbyHandlerTest, PlayNowJoinsOrCreatesTheChosenRoomAndAFailureLeavesTheTable) {
    StoreRecord("0", "500");
    lobby->JoinPlayNowTable(Table("Cash", true));
    // Last gives a null pointer when no such request was made, so the assertion must come before
    // the fields are read.
    const ScriptedMultiplayerClient::Request* request = service.Last("JoinOrCreateRoom");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->Name, "PN-7");
    EXPECT_EQ(request->Lobby.Name, "PlayNow");
    EXPECT_EQ(request->Lobby.Type, LobbyType::SqlLobby);
    EXPECT_EQ(request->Options.Plugins, (std::vector<std::string>{"TexasHoldem"}));
    EXPECT_EQ(request->Options.MaxPlayers, 9);
    EXPECT_EQ(request->Options.PlayerTtl, 0);
    EXPECT_EQ(request->Options.CustomRoomPropertiesForLobby, (std::vector<std::string>{"C0"}));
    // The text is compared whole, so key order counts too. The amounts travel as strings, and 0.50
    // keeps its trailing zero.
    EXPECT_EQ(Json::Write(request->Options.CustomRoomProperties),
              R"({"game_name":"1","TableName":"Silver","smallBlind":"0.50","BigBlind":"1","MinBuyIn":"20",)"
              R"("MaxBuyIn":"200","PotAmount":"0","TableFor":"Cash","Rake":"2.5","GameType":"PlayNow",)"
              R"("LobbyName":"PN-7"})");
    EXPECT_TRUE(popups->ProgressDialog->ActiveSelf());
    EXPECT_TRUE(lobby->GameScene->ActiveSelf());

    // The refusal is only queued here; the next frame delivers it, and the handler then closes
    // both the dialog and the table view.
    service.QueueCreateRoomFailed();
    driver.StepFrame();
    EXPECT_FALSE(popups->ProgressDialog->ActiveSelf());
    EXPECT_FALSE(lobby->GameScene->ActiveSelf());
}

TEST_F(GameLobbyHandlerTest, PlayNowWithoutNetworkLeavesTheTableAndShowsTheLostConnectionPopup) {
    StoreRecord("50", "0");
    // Only the device reports the missing network. The handler must notice that itself and send no
    // join request.
    driver.Device().reachability = NetworkReachability::NotReachable;
    lobby->JoinPlayNowTable(Table("Fun", true));
    EXPECT_EQ(service.CountOf("JoinOrCreateRoom"), 0u);
    EXPECT_FALSE(lobby->GameScene->ActiveSelf());
    EXPECT_TRUE(popups->InternetDisconnectPopUp->ActiveSelf());
}

TEST_F(GameLobbyHandlerTest, TheFirstHoldemListAfterTheButtonShowsTheListAndStartsTheRefresher) {
    popups->StartProgress();
    JsonUtils::HoldemNoLimitTableModel row;
    row.tableName = "H1";
    // Both rows are the same table. Duplicates are kept, as the count of 2 further down shows.
    lobby->AssignHoldemTableData({row, row});
    EXPECT_TRUE(lobby->TexasHoldemTables->ActiveSelf());
    EXPECT_FALSE(lobby->TexasHoldemGameTypeSelection->ActiveSelf());
    EXPECT_FALSE(popups->ProgressDialog->ActiveSelf());
    // The lobby asked for its bonus time when it started; the list's refresher adds its own calls.
    EXPECT_EQ(service.WebRpcMethods(), (std::vector<std::string>{"getbonustime", "getholdemtablelist"}));
    // The refresher asks every 3 s, so 6.1 s adds two calls to the two already made: 2 + 2 = 4.
    driver.AdvanceSeconds(6.1);
    EXPECT_EQ(service.CountOf("WebRpc"), 4u);
    EXPECT_EQ(service.Last("WebRpc")->Parameters, std::nullopt);

    // An empty answer leaves the rows of the last full one in place.
    lobby->AssignHoldemTableData({});
    EXPECT_EQ(lobby->HoldemTableList.size(), 2u);
    lobby->StopHoldemTableUpdate();
    // Long enough for two more refreshes if the refresher were still running.
    driver.AdvanceSeconds(6.1);
    EXPECT_EQ(service.CountOf("WebRpc"), 4u);
}
}  // namespace
