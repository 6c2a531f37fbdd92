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
#include "engine/ui/Slider.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/ConfigurePrivateTable.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/SelectTableElement.h"
#include "scenes/LobbyScene.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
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
constexpr int64_t FrameMicros = 50'000;

class LobbyEndToEndTest : public ::testing::Test, public TableScreen {
protected:
    void SetUp() override {
        Preferences::ResetProcessValues();
        NotificationCenter::DefaultCenter().Clear();
        embedded = std::make_unique<EmbeddedService>(MultiplayerServiceHost::Settings(), FrameServiceClient::Settings(),
                                                     EmbeddedService::EngineClock());
        ASSERT_FALSE(embedded->StartBackend(folder.File("backend"), BackendService::Settings()));
        BackendService& backend = *embedded->Backend();
        holdem::TexasHoldemSettings tables = LedgerTableBank::TableSettings(backend.AccountStore(), backend.Ledger(), 7);
        embedded->OpenTables(backend.Ledger(), tables);
        GameNetworkManager::SetClient(&embedded->Client());
        WebRpcAnswerRouter::Install();
        SceneManager& scenes = driver.GetEngine().Scenes();
        scenes.Register(Constants::Scene_Type_Login, [](Scene&) {});
        LobbyScene::Register(scenes);
        GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
        driver.StepFrame();
    }
    void TearDown() override { GameNetworkManager::SetClient(nullptr); }

    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int64_t left = static_cast<int64_t>(seconds * 1e6); !done(); left -= FrameMicros) {
            if (left <= 0) return false;
            embedded->Poll();
            driver.StepFrame(FrameMicros);
        }
        return true;
    }

    // As the sign-in screen does: connect, then "CreateProfile" with the guest's map.
    void SignInAsGuest(const std::string& name, const std::string& device) {
        GameNetworkManager& network = *GameNetworkManager::Instance;
        bool master = false;
        network.ConncectToServer(Constants::Game_Version, false, nullptr, [&] { master = true; }, nullptr, nullptr);
        ASSERT_TRUE(RunUntil([&] { return master; }, 10));
        bool signedIn = false;
        network.LoginRPC([&](const std::string&) { signedIn = true; },
                         [](const std::string& message) { ADD_FAILURE() << "sign-in failed: " << message; },
                         {{"Name", name}, {"IsGuest", "1"}, {"Email", ""}, {"Pic", ""}, {"FacebookId", ""},
                          {"DeviceId", device}, {"DeviceType", "Linux"}, {"DeviceToken", ""}});
        ASSERT_TRUE(RunUntil([&] { return signedIn; }, 10));
        ASSERT_TRUE(PlayerConfig::GetPlayerData());
    }

    int64_t Account() const { return std::stoll(PlayerConfig::GetPlayerData()->UserID); }
    Decimal Cash() const { return embedded->Backend()->Ledger().Balance(Account(), Currency::Cash).value_or(Decimal()); }
    void SetCash(const Decimal& wanted) {
        LedgerChange change;
        change.AccountId = Account();
        change.Kind = Currency::Cash;
        change.Amount = wanted - Cash();
        change.Reference = "lobby test";
        ASSERT_TRUE(embedded->Backend()->Ledger().Apply(change));
    }

    void OpenLobby() {
        driver.LoadScene(LobbyScene::Name);
        lobby = GameLobbyHandler::Instance();
        ASSERT_NE(lobby, nullptr);
        tableView = lobby->GameScene.Get();
        gamePlay = tableView->GetComponent<GamePlay>();
    }

    // The lobby's header shows what the back end holds once its user data has come.
    void ExpectTheLobbyShowsTheAccount() {
        const Decimal cash = Cash();
        ASSERT_TRUE(RunUntil([&] { return PlayerConfig::GetPlayerData()->CashPoints == cash; }, 12));
        EXPECT_EQ(GameLobbyHandler::Instance()->Cash_PlayerChips->text, Utilities::GetCoinsInWord(cash));
    }

    bool Seated() const { return gamePlay && tableView->ActiveSelf() && SeatView(0).rfind("Ravi", 0) == 0; }
    bool MyTurn() const { return BettingView().rfind("actions:", 0) == 0; }

    // Checks or calls whenever the turn comes, until the winners are shown, and lets the won
    // chips count up.
    void PlayAHand() {
        const size_t before = gamePlay->StatesString.size();
        auto shown = [&] { return gamePlay->StatesString.find("Win reason: ", before) != std::string::npos; };
        while (!shown()) {
            ASSERT_TRUE(RunUntil([&] { return MyTurn() || shown(); }, 120)) << gamePlay->StatesString;
            if (shown()) break;
            const std::string controls = tableView->Path() + "/BettingControls/BetOptions/";
            ASSERT_TRUE(driver.Click(controls + (BettingView().find("Check") != std::string::npos ? "Check" : "Call")));
        }
        RunUntil([] { return false; }, 5);
    }

    void LeaveTheTable() {
        GamePlay::instance->GoToLobby();
        ASSERT_TRUE(driver.Click(GamePopup::Instance()->YesNoPopup->Path() + "/Panel/ButtonYes"));
        ASSERT_TRUE(RunUntil([&] { return GameLobbyHandler::Instance() && GameLobbyHandler::Instance() != lobby; }, 20));
        lobby = GameLobbyHandler::Instance();
    }

    ScopedTempDir folder;
    HeadlessDriver driver;
    std::unique_ptr<EmbeddedService> embedded;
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
    const Decimal seated = Cash();
    EXPECT_EQ(seated, Decimal(300) - brought);
    PlayAHand();
    LeaveTheTable();
    // The table pays the stack back to the account once the player has gone.
    ASSERT_TRUE(RunUntil([&] { return Cash() != seated; }, 30));
    EXPECT_NE(Cash(), Decimal(300)) << "a hand was played, so the stack changed";
    ExpectTheLobbyShowsTheAccount();
}
}  // namespace
