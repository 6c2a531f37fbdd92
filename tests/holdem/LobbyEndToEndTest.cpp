// The real client from its lobby: a guest signs in to the embedded service and back end, opens
// the lobby, plays a hand against the computer players at a play-now table and comes back to a
// lobby whose chips are the account's; a private table is met by its code; a hold'em row is
// played with a chosen buy-in.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "answers/WebRpcAnswerRouter.h"
#include "app/EmbeddedService.h"
#include "app/LedgerTableBank.h"
#include "backend/BackendService.h"
#include "backend/LedgerChange.h"
#include "engine/SceneManager.h"
#include "engine/json/Json.h"
#include "engine/ui/Slider.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/ConfigurePrivateTable.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/SelectTableElement.h"
#include "scenes/LobbyScene.h"
#include "session/FrameServiceClient.h"
#include "session/GameNetworkManager.h"
#include "session/JsonUtils.h"
#include "session/PlayerConfig.h"
#include "session/UserPojo.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "table/ExitGameHandler.h"
#include "table/GamePlay.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/TableScreen.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"
#include "ui/Utilities.h"

namespace {
// The engine time that one round of RunUntil stands for. Time limits are counted in these steps,
// 20 to a second, and not on the wall clock.
constexpr int64_t FrameMicros = 50'000;

// A second player on its own service client: it signs in as a guest, publishes its record and
// joins a room by name.
class GuestPeer : public MultiplayerListener {
public:
    // The listener is set before Connect, so no callback can come while there is nobody to take
    // it. Nothing moves on from here until Service is called again and again.
    GuestPeer(EmbeddedService& service, std::string name) : client_(service.NewClient({})), name_(std::move(name)) {
        client_->SetListener(this);
        client_->Connect(Constants::Game_Version);
    }
    // The client is a member and outlives this body, so it must let go of the listener before the
    // peer is gone.
    ~GuestPeer() override { client_->SetListener(nullptr); }
    // Only stores the code. Service sends the join once the sign-in is complete, so this may be
    // called at any time before that.
    void JoinByCode(const std::string& code) { code_ = code; }
    void Service() {
        client_->Service();
        // The flag is set before the request goes out, so later rounds, which find the client
        // still connected, do not send it again.
        if (client_->IsConnectedAndReady() && !signInSent_) {
            signInSent_ = true;
            client_->WebRpc("CreateProfile", std::map<std::string, std::string>{{"Name", name_},
                                                                                {"IsGuest", "1"},
                                                                                {"Email", ""},
                                                                                {"Pic", ""},
                                                                                {"FacebookId", ""},
                                                                                {"DeviceId", "peer-" + name_},
                                                                                {"DeviceType", "Linux"},
                                                                                {"DeviceToken", ""}});
        }
        // Waits for signedIn_, which is set only after the record has been published, so the peer
        // never enters a room without a record for the table to seat.
        if (signedIn_ && !code_.empty() && !joinSent_) {
            joinSent_ = true;
            client_->JoinRoom(code_);
        }
    }
    bool InRoom() const { return joined_; }
    void OnWebRpcResponse(const std::string& method, const std::string& answer) override {
        if (method != "CreateProfile") return;
        const auto users = Json::Read<std::vector<JsonUtils::UserPojo>>(answer);
        // A failed assertion returns from here with signedIn_ still false. The peer then never
        // joins, and the test that waits for it fails as well.
        ASSERT_TRUE(users && !users->empty()) << answer;
        PlayerDataModel published;
        published.SaveFromUserResponse(users->front());
        published.UserName = name_;
        // A cash table seats what the record says the player brings.
        published.Score = published.CashPoints.ToString();
        client_->SetLocalPlayerProperties({{"profile", Json::Write(published.WithoutSecrets())}});
        signedIn_ = true;
    }
    void OnJoinedRoom() override { joined_ = true; }

private:
    std::unique_ptr<FrameServiceClient> client_;
    std::string name_;
    std::string code_;
    bool signInSent_ = false;
    bool signedIn_ = false;
    bool joinSent_ = false;
    bool joined_ = false;
};

// Runs the service, the back end, the client and the scenes in one process. A test signs in, sets
// its cash, opens the lobby and then acts through the screen; RunUntil moves all parts forward
// together, so nothing happens between two calls of it except what the test does itself.
class LobbyEndToEndTest : public ::testing::Test, public TableScreen {
protected:
    void SetUp() override {
        // Both of these belong to the process and would carry values and observers from one test
        // into the next.
        Preferences::ResetProcessValues();
        NotificationCenter::DefaultCenter().Clear();
        embedded = std::make_unique<EmbeddedService>(MultiplayerServiceHost::Settings(), FrameServiceClient::Settings(),
                                                     EmbeddedService::EngineClock());
        // A false result means that the back end has started. It must be up before the next lines,
        // which take its account store and ledger for the tables.
        ASSERT_FALSE(embedded->StartBackend(folder.File("backend"), BackendService::Settings()));
        BackendService& backend = *embedded->Backend();
        holdem::TexasHoldemSettings tables =
            LedgerTableBank::TableSettings(backend.AccountStore(), backend.Ledger(), 7);
        embedded->OpenTables(backend.Ledger(), tables);
        GameNetworkManager::SetClient(&embedded->Client());
        WebRpcAnswerRouter::Install();
        SceneManager& scenes = driver.GetEngine().Scenes();
        // The login scene is registered with an empty builder, since these tests sign in without
        // its screen.
        scenes.Register(Constants::Scene_Type_Login, [](Scene&) {});
        LobbyScene::Register(scenes);
        GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
        driver.StepFrame();
    }
    void TearDown() override {
        // The peer's client was made by the embedded service, so it goes first. The manager's
        // pointer is shared by the whole process and would otherwise outlast the client it points
        // to.
        peer.reset();
        GameNetworkManager::SetClient(nullptr);
    }

    // One round polls the service, then the peer, then steps a frame, so what the service has
    // ready can reach the screen in the same round. A limit of 10 seconds allows 10,000,000 /
    // 50,000 = 200 rounds. The condition is tested before the time left, so a result of the last
    // round still counts.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int64_t left = static_cast<int64_t>(seconds * 1e6); !done(); left -= FrameMicros) {
            if (left <= 0) return false;
            embedded->Poll();
            if (peer) peer->Service();
            driver.StepFrame(FrameMicros);
        }
        return true;
    }

    // As the sign-in screen does: connect, then "CreateProfile" with the guest's map.
    void SignInAsGuest(const std::string& name, const std::string& device) {
        GameNetworkManager& network = *GameNetworkManager::Instance;
        bool master = false;
        network.ConncectToServer(
            Constants::Game_Version, false, nullptr, [&] { master = true; }, nullptr, nullptr);
        // The sign-in call needs a connection, so it is sent only after the callback has reported
        // one.
        ASSERT_TRUE(RunUntil([&] { return master; }, 10));
        bool signedIn = false;
        network.LoginRPC([&](const std::string&) { signedIn = true; },
                         [](const std::string& message) { ADD_FAILURE() << "sign-in failed: " << message; },
                         {{"Name", name},
                          {"IsGuest", "1"},
                          {"Email", ""},
                          {"Pic", ""},
                          {"FacebookId", ""},
                          {"DeviceId", device},
                          {"DeviceType", "Linux"},
                          {"DeviceToken", ""}});
        ASSERT_TRUE(RunUntil([&] { return signedIn; }, 10));
        ASSERT_TRUE(PlayerConfig::GetPlayerData());
    }

    int64_t Account() const { return std::stoll(PlayerConfig::GetPlayerData()->UserID); }
    // Reads the ledger itself, not the copy held by the client, so the tests can compare the two.
    // An account without a balance counts as zero.
    Decimal Cash() const {
        return embedded->Backend()->Ledger().Balance(Account(), Currency::Cash).value_or(Decimal());
    }
    void SetCash(const Decimal& wanted) {
        LedgerChange change;
        change.AccountId = Account();
        change.Kind = Currency::Cash;
        // The ledger takes changes, not balances, so the difference is booked: from 1,000 to a
        // wanted 300 it is -700. When nothing differs, no entry is made.
        change.Amount = wanted - Cash();
        change.Reference = "lobby test";
        if (change.Amount == Decimal()) return;
        ASSERT_TRUE(embedded->Backend()->Ledger().Apply(change));
    }

    void OpenLobby() {
        driver.LoadScene(LobbyScene::Name);
        // The scene load creates the handler, so the pointers to it and to its table view are
        // taken only now. Seated and PlayAHand rely on them.
        lobby = GameLobbyHandler::Instance();
        ASSERT_NE(lobby, nullptr);
        tableView = lobby->GameScene.Get();
        gamePlay = tableView->GetComponent<GamePlay>();
    }

    // The lobby's header shows what the back end holds once its user data has come.
    void ExpectTheLobbyShowsTheAccount() {
        const Decimal cash = Cash();
        // The client's copy arrives some time after the scene opens, so the header is compared
        // only once that copy matches the ledger.
        ASSERT_TRUE(RunUntil([&] { return PlayerConfig::GetPlayerData()->CashPoints == cash; }, 12));
        EXPECT_EQ(GameLobbyHandler::Instance()->Cash_PlayerChips->text, Utilities::GetCoinsInWord(cash));
    }

    // Tests gamePlay first because it is not set until the lobby has been opened. The name is
    // fixed, so a test that uses this must sign in as Ravi; rfind from position 0 asks whether the
    // text starts with it.
    bool Seated() const { return gamePlay && tableView->ActiveSelf() && SeatView(0).rfind("Ravi", 0) == 0; }
    bool MyTurn() const { return BettingView().rfind("actions:", 0) == 0; }

    // Checks or calls whenever the turn comes, until the winners are shown, and lets the won
    // chips count up.
    void PlayAHand() {
        // The state text grows from hand to hand. Searching from its present length keeps the
        // result of an earlier hand from ending this one at once.
        const size_t before = gamePlay->StatesString.size();
        auto shown = [&] { return gamePlay->StatesString.find("Win reason: ", before) != std::string::npos; };
        while (!shown()) {
            // Waits for either event, since the hand can end without another turn for the player.
            // That is why shown is asked again before any button is clicked.
            ASSERT_TRUE(RunUntil([&] { return MyTurn() || shown(); }, 120)) << gamePlay->StatesString;
            if (shown()) break;
            const std::string controls = tableView->Path() + "/BettingControls/BetOptions/";
            ASSERT_TRUE(driver.Click(controls + (BettingView().find("Check") != std::string::npos ? "Check" : "Call")));
        }
        // The condition is never true, so this simply runs five seconds of frames, and the false
        // result is expected.
        RunUntil([] { return false; }, 5);
    }

    void LeaveTheTable() {
        // Going to the lobby first asks for confirmation, so the Yes button has to be clicked too.
        // The return is complete when the handler is another object than the old one, and only
        // then is lobby replaced.
        GamePlay::instance->GoToLobby();
        ASSERT_TRUE(driver.Click(GamePopup::Instance()->YesNoPopup->Path() + "/Panel/ButtonYes"));
        ASSERT_TRUE(
            RunUntil([&] { return GameLobbyHandler::Instance() && GameLobbyHandler::Instance() != lobby; }, 20));
        lobby = GameLobbyHandler::Instance();
    }

    ScopedTempDir folder;
    HeadlessDriver driver;
    std::unique_ptr<EmbeddedService> embedded;
    std::unique_ptr<GuestPeer> peer;
    GameLobbyHandler* lobby = nullptr;
};

TEST_F(LobbyEndToEndTest, AGuestPlaysAHandAtPlayNowAndTheLobbyShowsTheAccountAfterwards) {
    SignInAsGuest("Ravi", "lobby-device-1");
    SetCash(Decimal(300));
    OpenLobby();
    ExpectTheLobbyShowsTheAccount();

    ASSERT_TRUE(driver.Click(
        "Lobby/TexasHoldemGameTypeSelection/PokerHorizontalScrollSnap/Content/PlayNowPage/Card/Button_PlayNow"));
    ASSERT_TRUE(RunUntil([&] { return Seated(); }, 60)) << "no hand started at the play-now table";
    EXPECT_EQ(GameNetworkManager::Instance->MyCurrentLobby(), "PlayNow");
    const Decimal brought = GameNetworkManager::Instance->gameCashPoints;
    EXPECT_GT(brought, Decimal());
    // The buy-in leaves the account when the player sits down. This lower balance is kept so that
    // the later wait can tell when the table has paid the stack back.
    const Decimal seated = Cash();
    EXPECT_EQ(seated, Decimal(300) - brought);
    PlayAHand();
    LeaveTheTable();
    // The table pays the stack back to the account once the player has gone.
    ASSERT_TRUE(RunUntil([&] { return Cash() != seated; }, 30));
    EXPECT_NE(Cash(), Decimal(300)) << "a hand was played, so the stack changed";
    ExpectTheLobbyShowsTheAccount();
}

TEST_F(LobbyEndToEndTest, TwoPlayersMeetAtAPrivateTableByItsCode) {
    SignInAsGuest("Ravi", "lobby-device-2");
    SetCash(Decimal(500));
    OpenLobby();
    ExpectTheLobbyShowsTheAccount();
    lobby->OnClickPrivateTable();
    auto* form = lobby->PrivateTableConfiguration->GetComponent<ConfigurePrivateTable>();
    driver.StepFrame();
    form->Blind_Slider->SetValue(3.f);
    // The second entry of the list stands for five players, which the room's limit confirms below.
    form->Player_Select_DropDown->SetValue(1);
    form->OnClickCreate();
    ASSERT_TRUE(RunUntil([&] { return GameNetworkManager::Instance->MyCurrentRoom().has_value(); }, 20));
    const RoomInfo room = *GameNetworkManager::Instance->MyCurrentRoom();
    EXPECT_EQ(room.Name.size(), 5u);
    EXPECT_EQ(room.MaxPlayers, 5);
    EXPECT_EQ(GameNetworkManager::Instance->MyCurrentLobby(), "PrivateTable");

    // The peer is made only now because the room's name, five characters long, is the code it
    // joins with.
    peer = std::make_unique<GuestPeer>(*embedded, "Mina");
    peer->JoinByCode(room.Name);
    ASSERT_TRUE(RunUntil([&] { return peer->InRoom(); }, 20));
    // Three stages in turn: the peer's own client is in the room, the first player's client counts
    // two players, and the table shows the new name at a seat.
    ASSERT_TRUE(RunUntil([&] { return GameNetworkManager::Instance->TotalPlayerInCurrentRoom() == 2; }, 20));
    ASSERT_TRUE(RunUntil([&] { return SeatsView().find("Mina") != std::string::npos; }, 30)) << SeatsView();
}

TEST_F(LobbyEndToEndTest, AHoldemRowIsPlayedWithTheChosenBuyIn) {
    SignInAsGuest("Ravi", "lobby-device-3");
    SetCash(Decimal(5000));
    OpenLobby();
    ExpectTheLobbyShowsTheAccount();
    ASSERT_TRUE(driver.Click(
        "Lobby/TexasHoldemGameTypeSelection/PokerHorizontalScrollSnap/Content/HoldemPage/Card/Button_HoldemTables"));
    // The panel can be open before its tables have arrived, so the wait asks for both before a row
    // is clicked.
    ASSERT_TRUE(RunUntil([&] { return lobby->IsHoldemListShown() && !lobby->HoldemTableList.empty(); }, 10));
    auto* row = lobby->TexasHoldemTablesElement->GetComponent<SelectTableElement>();
    ASSERT_TRUE(driver.Click(row->gameObject().Path()));
    ASSERT_TRUE(lobby->IsBuyInPanelShown());
    auto* popup = lobby->BuyInPopUp->GetComponent<BuyInPopUp>();
    // Takes the middle of the allowed range, so the result differs from both ends when they lie
    // far enough apart: limits of 100 and 1,000 would give 100 + 900 / 2 = 550.
    const int chosen = row->HoldemTable.minBuyIn + (row->HoldemTable.maxBuyIn - row->HoldemTable.minBuyIn) / 2;
    popup->BuyInSelectSlider->SetValue(static_cast<float>(chosen));
    // The text must show the same whole number, since the balance at the end is checked against it
    // to the chip.
    ASSERT_EQ(popup->CurrentSelectedBuyIn->text, std::to_string(chosen));
    ASSERT_TRUE(driver.Click(lobby->BuyInPopUp->Path() + "/Panel/Button_Play"));
    ASSERT_TRUE(RunUntil([&] { return Seated(); }, 30)) << SeatsView();
    EXPECT_EQ(GameNetworkManager::Instance->MyCurrentRoomName(), row->HoldemTable.tableName);
    EXPECT_EQ(GameNetworkManager::Instance->MyCurrentLobby(), "HoldemTable");
    // No hand has been played to its end and nothing paid back yet, so the account is short by
    // exactly the chosen buy-in.
    EXPECT_EQ(Cash(), Decimal(5000 - chosen));
}
}  // namespace
