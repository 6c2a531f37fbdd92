// The client's back-end calls end to end: GameNetworkManager and the answer router over the
// embedded service to the real back end, each answer checked where the client uses it (the login
// screen, the lobby, the stored and published records, the notification bus).
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "answers/WebRpcAnswerRouter.h"
#include "app/EmbeddedService.h"
#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/GameLobbyHandler.h"
#include "login/GameLoginHandler.h"
#include "net/StoreReceipt.h"
#include "net/UserPojo.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "session/WebRpcConstants.h"
#include "settings/Preferences.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/ScopedTempDir.h"
#include "ui/AlertDialogController.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"

namespace {
using Names = std::vector<std::string>;
using Map = std::map<std::string, std::string>;
// One seed serves both sides: SetUp gives the back end the public key derived from it, and the
// shop test signs its receipt with it. The receipt verifies only while both use the same seed.
constexpr const char* kStoreSeed = "8f0e1d2c3b4a59687766554433221100ffeeddccbbaa99887766554433221100";

// Records every notification of the names it observes.
struct BusSpy : Object {
    // Kept in order and with repeats, so comparing the whole list also shows that a call posted
    // nothing or that an event came only once.
    Names names;
    std::vector<Notification> seen;
    void On(const Notification& notification) {
        names.push_back(notification.name);
        seen.push_back(notification);
    }
    void Observe(std::initializer_list<const char*> list) {
        for (const char* name : list) NotificationCenter::DefaultCenter().AddObserver(this, &BusSpy::On, name);
    }
    // Walks back from the newest notification, passing over those of the name that carry no
    // Record. If none is left it records a failure and returns an empty record, so the test goes
    // on to its other checks. Callers finish with the reference before they send their next call.
    template <class Record>
    const Record& Last(const std::string& name) {
        // Static because a reference to it is returned and must outlive the call.
        static const Record kNone{};
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->name == name && it->Data<Record>()) return *it->Data<Record>();
        }
        ADD_FAILURE() << "no " << name << " with a record";
        return kNone;
    }
};

// The object names matter: the refusal test presses the button by its path, Login/Alert/Ok. The
// popup and the login screen each get an alert of their own, so a test can tell which of them
// showed a message.
AlertDialogController* MakeAlert(GameObject* parent) {
    GameObject* alert = GameObject::Create("Alert", parent);
    auto* controller = alert->AddComponent<AlertDialogController>();
    controller->TextMessage = GameObject::Create("Message", alert)->AddComponent<Text>();
    controller->ButtonOk = GameObject::Create("Ok", alert)->AddComponent<Button>();
    return controller;
}

// The device id is what tells guests apart. A second sign-in with phone-1 reaches the same
// account, which the session test relies on, while phone-2 gets another one.
Map GuestMap(const std::string& deviceId) {
    return {{"Name", "Guest"},      {"IsGuest", "1"},        {"Email", ""},      {"Pic", ""},
            {"DeviceId", deviceId}, {"DeviceType", "Linux"}, {"FacebookId", ""}, {"DeviceToken", ""}};
}

struct ClientOverBackendTest : ::testing::Test {
    // Members are destroyed in reverse order, so the service goes before the directory that holds
    // its data and before the driver whose frames poll it. Keep these three in this order.
    HeadlessDriver driver;
    ScopedTempDir dir;
    EmbeddedService service;
    GameNetworkManager* manager = nullptr;
    GamePopup* popups = nullptr;
    AlertDialogController* popupAlert = nullptr;
    GameLobbyHandler* lobby = nullptr;
    GameLoginHandler* login = nullptr;
    AlertDialogController* loginAlert = nullptr;
    BusSpy bus;
    Names loginReports;

    void SetUp() override {
        // Both hold state for the whole process, so observers and values left by an earlier test
        // have to be dropped before anything is set up.
        NotificationCenter::DefaultCenter().Clear();
        Preferences::ResetProcessValues();
        // An empty scene is enough to give the login screen somewhere to go after a sign-in; the
        // first test checks that it has become the active one.
        driver.GetEngine().Scenes().Register("Lobby", [](Scene&) {});
        BackendService::Settings settings;
        settings.PasswordCost = PasswordHasher::Cost::Minimum;
        settings.StorePublicKey = StoreReceipt::PublicKeyOfSeed(kStoreSeed).value_or("");
        ASSERT_EQ(service.StartBackend(dir.File("data"), settings), std::nullopt);
        service.PollEveryFrame(driver.GetEngine());
        // The client and the router have to be in place before the manager connects and sends.
        // Since every stepped frame now polls the service as well, the tests move a call along by
        // stepping frames, not by waiting.
        GameNetworkManager::SetClient(&service.Client());
        WebRpcAnswerRouter::Install();
        manager = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();

        GameObject* popupRoot = GameObject::Create("GamePopup");
        popups = popupRoot->AddComponent<GamePopup>();
        popups->ProgressDialog = GameObject::Create("Progress", popupRoot);
        popupAlert = MakeAlert(popupRoot);
        popups->AlertDialog = &popupAlert->gameObject();

        GameObject* lobbyRoot = GameObject::Create("Lobby");
        lobby = lobbyRoot->AddComponent<GameLobbyHandler>();
        lobby->NameBox = GameObject::Create("NameBox", lobbyRoot)->AddComponent<Text>();
        lobby->UserName = GameObject::Create("UserName", lobbyRoot)->AddComponent<Text>();
        lobby->Text_PlayerChips = GameObject::Create("Chips", lobbyRoot)->AddComponent<Text>();

        GameObject* loginRoot = GameObject::Create("Login");
        login = loginRoot->AddComponent<GameLoginHandler>();
        // The tests send "defaultuserdata" themselves; the screen's own calls would double it.
        login->isDefaultData = true;
        login->ProgressDialog = GameObject::Create("Progress", loginRoot);
        loginAlert = MakeAlert(loginRoot);
        login->AlertDialog = loginAlert;
        login->WebLoginPanel = GameObject::Create("WebLogin", loginRoot);
        login->ForgetPasswordPopup = GameObject::Create("ForgetPassword", loginRoot);
        login->Forget_EmailId =
            GameObject::Create("Email", login->ForgetPasswordPopup.Get())->AddComponent<InputField>();

        // The alerts are hidden only after this first frame. From then on an active alert means
        // that an answer brought it up, which is what the refusal and shop tests look for.
        driver.StepFrame();
        popupAlert->gameObject().SetActive(false);
        loginAlert->gameObject().SetActive(false);
        bool master = false;
        manager->ConncectToServer(
            "v1", false, nullptr, [&] { master = true; }, nullptr, nullptr);
        // The connection is reported through the callback some frames later. The loop gives up
        // after ten frames, and the failed assertion then keeps the test body from running without
        // a connection.
        for (int i = 0; i < 10 && !master; ++i) driver.StepFrame();
        ASSERT_TRUE(master);
        // The lobby is the screen shown unless a test says otherwise.
        Preferences::Current_Scene_Type = "Lobby";
    }
    void TearDown() override {
        // The manager was given the address of a client that belongs to the service. The pointer
        // is withdrawn here because the service is destroyed with the fixture, right after this
        // method.
        GameNetworkManager::SetClient(nullptr);
        NotificationCenter::DefaultCenter().Clear();
    }

    // A call as a screen sends it, and the frames until its answer has been routed.
    void Send(const char* method, const std::optional<Map>& parameters) {
        ASSERT_TRUE(GameNetworkManager::Client()->WebRpc(method, parameters));
        driver.StepFrames(3);
    }
    // "CreateProfile" as GameAuthentication sends it.
    void SignIn(const Map& map) {
        // Cleared each time, so the list holds the reports of the latest sign-in only. An empty
        // list afterwards means that neither callback ran.
        loginReports.clear();
        manager->LoginRPC([this](const std::string& m) { loginReports.push_back("success:" + m); },
                          [this](const std::string& m) { loginReports.push_back("fail:" + m); }, map);
        driver.StepFrames(3);
    }
    // Reads the record the client has stored, while Published() reads the one handed to the rest
    // of the game. Both fall back to an empty record, so a missing one shows up as a failed
    // comparison and not as a crash.
    PlayerDataModel Record() { return PlayerConfig::GetPlayerData().value_or(PlayerDataModel{}); }
    PlayerDataModel Published() { return QuorixUtils::PublishedRecord().value_or(PlayerDataModel{}); }
    // Puts in the id from the stored record at the moment of the call, replacing any UserId
    // already in the map. It therefore has to be called after SignIn, and after a second SignIn it
    // names the newer account.
    Map Own(Map parameters) {
        parameters["UserId"] = Record().UserID;
        return parameters;
    }
};
}  // namespace

TEST_F(ClientOverBackendTest, AGuestSignsInOnTheLoginScreenAndSitsDownAsItsAccount) {
    // Replaces the Lobby value that SetUp leaves, and must come before the sign-in, because the
    // answer is handled according to the screen shown.
    Preferences::Current_Scene_Type = "Login";
    SignIn(GuestMap("phone-1"));
    EXPECT_EQ(loginReports, (Names{"success:Game login success!"}));
    const PlayerDataModel record = Record();
    EXPECT_FALSE(record.UserID.empty());
    EXPECT_EQ(record.UserName, "Guest");
    EXPECT_EQ(record.Score, "10000");
    EXPECT_EQ(record.CashPoints, Decimal(500));
    EXPECT_EQ(record.SessionKey.size(), 64u);
    EXPECT_EQ(record.UniqueDeviceIdentifier, "") << "the guest's device id is not handed back";
    EXPECT_EQ(Published().UserID, record.UserID);
    driver.StepFrame();
    EXPECT_EQ(driver.GetEngine().Scenes().ActiveScene().Name(), "Lobby");

    // The table logic finds the player by the room user id: its account.
    bool joined = false;
    RoomOptions options;
    options.MaxPlayers = 9;
    manager->JoinOrCreateMyRoom(
        "Bronze 1/2", options, TypedLobby{"HoldemTable", LobbyType::SqlLobby}, [&] { joined = true; }, nullptr);
    driver.StepFrames(3);
    ASSERT_TRUE(joined);
    // Looks at the room on the service's side. The user id found there is the one the service
    // holds for the connection, so it shows that signing in tied the connection to the account.
    const auto room = service.Host().FindRoom("Bronze 1/2");
    ASSERT_TRUE(room && room->Room.Players.size() == 1);
    EXPECT_EQ(room->Room.Players[0].UserId, record.UserID);
}

TEST_F(ClientOverBackendTest, RefusedSignInsAreShownOnTheLoginScreen) {
    const Map facebook{{"Name", "Ada Lovelace"}, {"IsGuest", "0"},   {"Email", "ada@example.com"}, {"Pic", ""},
                       {"DeviceId", "phone-1"},  {"DeviceType", ""}, {"FacebookId", "10001"},      {"DeviceToken", ""}};
    const Map wrongPassword{
        {"Email", "nobody@example.com"}, {"Password", "secret-1"}, {"Action", "LOGIN"}, {"DeviceId", "phone-1"},
        {"DeviceType", "Linux"},         {"DeviceToken", ""},      {"IsGuest", "0"}};
    const Map registration{{"Name", "Ada"},          {"Email", "ada@example.com"},
                           {"Password", "secret-1"}, {"Action", "USERID"},
                           {"DeviceId", "phone-1"},  {"DeviceType", "Linux"},
                           {"DeviceToken", ""},      {"IsGuest", "0"}};
    // Each refusal reaches the player through the login alert alone: no callback runs and no
    // player record is stored. The registration stays last, because the button pressed after the
    // loop acts on the alert that this case leaves open.
    const struct {
        const char* what;
        Map map;
        std::string message;
    } cases[] = {
        {"Facebook without a checker", facebook, "Facebook sign-in is not available on this server."},
        {"an unknown address", wrongPassword, "Wrong e-mail address or password."},
        {"an address to confirm", registration,
         "Please confirm your e-mail address with the link we sent to ada@example.com, then sign in."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Switched on by hand before each case, so that finding it off afterwards proves the
        // answer closed it.
        login->ProgressDialog->SetActive(true);
        SignIn(c.map);
        EXPECT_TRUE(loginReports.empty());
        EXPECT_FALSE(login->ProgressDialog->ActiveSelf());
        EXPECT_TRUE(loginAlert->gameObject().ActiveSelf());
        EXPECT_EQ(loginAlert->TextMessage->text, c.message);
        EXPECT_FALSE(PlayerConfig::GetPlayerData());
    }
    // The unconfirmed address gets the resend button.
    ASSERT_TRUE(driver.Click("Login/Alert/Ok"));
    ASSERT_EQ(driver.Device().openedAddresses.size(), 1u);
    // The at sign in the address has to be percent-encoded in the query, hence %40. Searching for
    // the tail leaves the server's own address out of the check.
    EXPECT_NE(driver.Device().openedAddresses[0].find("/Home/ResendEmail?e=ada%40example.com"), std::string::npos);
}

TEST_F(ClientOverBackendTest, UserDataRefreshesTheChipsAndASignInElsewhereEndsTheSession) {
    bus.Observe({"ScoreReceived"});
    SignIn(GuestMap("phone-1"));
    const PlayerDataModel record = Record();
    // The same map is sent twice, before and after the other sign-in. Nothing in the request
    // changes, so the move of IsSessionKey from 1 to 0 comes from the back end having given the
    // account a new session.
    const Map userData{{"UserId", record.UserID}, {"AppVersion", "1.0.0"}, {"SessionKey", record.SessionKey}};
    Send(WebRpcConstants::GET_USER_DATA, userData);
    EXPECT_EQ(bus.names, Names{"ScoreReceived"});
    const auto stored = PlayerConfig::GetCommonUserData();
    ASSERT_TRUE(stored && stored->Score.size() == 1);
    EXPECT_EQ(stored->Score[0].IsSessionKey, "1");
    EXPECT_EQ(stored->Score[0].Points, "10000");
    EXPECT_EQ(stored->AvatarImage.size(), 12u);
    EXPECT_EQ(stored->bonustime.size(), 1u);
    EXPECT_EQ(Published().Score, "10000");

    // The same guest signs in on another client: this one's session has ended.
    struct Listener : MultiplayerListener {
        bool master = false;
        std::string answer;
        void OnConnectedToMaster() override { master = true; }
        void OnWebRpcResponse(const std::string&, const std::string& text) override { answer = text; }
    } other;
    std::unique_ptr<FrameServiceClient> elsewhere = service.NewClient({});
    elsewhere->SetListener(&other);
    // The frames serve the game's own client but not this second one, so each round steps a frame
    // and then services the other client by hand. It stops after ten rounds and returns whether
    // the condition was met, which the callers assert.
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 10 && !done(); ++i) {
            driver.StepFrame();
            elsewhere->Service();
        }
        return done();
    };
    ASSERT_TRUE(elsewhere->Connect("v1"));
    ASSERT_TRUE(runUntil([&] { return other.master; }));
    ASSERT_TRUE(elsewhere->WebRpc(WebRpcConstants::CREATE_PROFILE, GuestMap("phone-1")));
    ASSERT_TRUE(runUntil([&] { return !other.answer.empty(); }));
    // Makes sure the other sign-in really succeeded. Without this, a refused sign-in there would
    // only show up later, as a session that had not ended.
    ASSERT_NE(other.answer.find("\"IsActive\":true"), std::string::npos) << other.answer;
    Send(WebRpcConstants::GET_USER_DATA, userData);
    const auto ended = PlayerConfig::GetCommonUserData();
    ASSERT_TRUE(ended && ended->Score.size() == 1);
    EXPECT_EQ(ended->Score[0].IsSessionKey, "0");
    EXPECT_FALSE(ended->Score[0].SessionError.empty());
}

TEST_F(ClientOverBackendTest, TheBonusIsAnnouncedCollectedOnceAndTheNicknameAndPictureChange) {
    bus.Observe({"GetBonusTime", "RedeemBonus", "UpdateImageProfilePic"});
    SignIn(GuestMap("phone-1"));
    Send(WebRpcConstants::GET_BONUS_TIME, Own({}));
    const JsonUtils::BonusData& due = bus.Last<JsonUtils::BonusData>("GetBonusTime");
    EXPECT_EQ(due.CurrentDate, due.UpComingRedeemOn) << "a new account's bonus is due";
    Send(WebRpcConstants::GET_REDEEM_BONUS, Own({}));
    EXPECT_EQ(bus.Last<JsonUtils::BonusData>("RedeemBonus").BonusCoins, "2500");
    // The second collection comes before the bonus is due again. The list is compared after all
    // three calls, so its two names show both that the first collection was posted and that this
    // one was not.
    Send(WebRpcConstants::GET_REDEEM_BONUS, Own({}));
    EXPECT_EQ(bus.names, (Names{"GetBonusTime", "RedeemBonus"})) << "not due again: nothing posted";

    Send(WebRpcConstants::UPDATE_NICK_NAME, Own({{"NickName", "Ravi"}}));
    EXPECT_EQ(lobby->NameBox->text, "Ravi");
    Send(WebRpcConstants::UPDATE_NICK_NAME, Own({{"NickName", "redeembonus king"}}));
    EXPECT_EQ(lobby->NameBox->text, "Ravi") << "refused: the label keeps the nickname in force";

    const std::string avatar = "http://127.0.0.1:8080/avatars/god-3.png";
    Send(WebRpcConstants::UPDATE_USER_IMAGE, Own({{"PicUrl", avatar}}));
    EXPECT_EQ(Published().ProfilePicUrl, avatar);
    EXPECT_EQ(bus.Last<JsonUtils::AvtarPojo>("UpdateImageProfilePic").Image, avatar);
    Send(WebRpcConstants::UPDATE_USER_IMAGE, Own({{"PicUrl", "https://elsewhere.example.com/me.png"}}));
    // Still the first picture: the second address was not taken over, so a refused picture leaves
    // the published record as it was.
    EXPECT_EQ(Published().ProfilePicUrl, avatar);
}

TEST_F(ClientOverBackendTest, TheLobbyGetsItsTablesWithThePlayersSeated) {
    SignIn(GuestMap("phone-1"));
    bool joined = false;
    manager->JoinOrCreateMyRoom(
        "Silver 5/10", RoomOptions{}, TypedLobby{"HoldemTable", LobbyType::SqlLobby}, [&] { joined = true; }, nullptr);
    driver.StepFrames(3);
    ASSERT_TRUE(joined);
    // Sent only after the room has been joined, so the list has a player to count. The joined
    // table shows 1 and the first table 0, which shows that the count belongs to each table and is
    // not a total.
    Send(WebRpcConstants::GET_HOLDEM_TABLE_LIST, std::nullopt);
    ASSERT_EQ(lobby->HoldemTableList.size(), 6u);
    EXPECT_EQ(lobby->HoldemTableList[1].tableName, "Silver 5/10");
    EXPECT_EQ(lobby->HoldemTableList[1].currentPlayers, 1);
    EXPECT_EQ(lobby->HoldemTableList[0].currentPlayers, 0);
    Send(WebRpcConstants::GET_TOURNAMENT_LIST, std::nullopt);
    ASSERT_EQ(lobby->TournamentList.size(), 4u);
    EXPECT_EQ(lobby->TournamentList[3].Winprice, 40500.0);

    Send(WebRpcConstants::GET_LOBBY_NAME, Own({{"TableFor", "Cash"}, {"GameType", "PlayNow"}}));
    EXPECT_EQ(lobby->_playNowTableModel.LobbyName, "PlayNow-Cash-1-2");
    EXPECT_EQ(lobby->_playNowTableModel.MaxBuyIn, Decimal(200));
    // A new guest has 500 in cash and this table takes at most 200, so the smaller figure, 200, is
    // what the player brings.
    EXPECT_EQ(manager->gameCashPoints, Decimal(200)) << "the lesser of the cash and the largest buy-in";
}

TEST_F(ClientOverBackendTest, TheShopListsPlansCreditsAVerifiedReceiptOnceAndTakesBuyChipsRequests) {
    bus.Observe({"SetBuyList", "IAPPlanList", "UpdateUserData"});
    SignIn(GuestMap("phone-1"));
    Send(WebRpcConstants::GET_PLANE, Map{{"CurrentVersion", "1.0.0"}, {"PlanFor", ""}});
    EXPECT_EQ(bus.names, (Names{"SetBuyList", "IAPPlanList"}));
    EXPECT_EQ(bus.Last<JsonUtils::PlanPurchagePojo>("SetBuyList").NormalPlan.at(0).StoreKey, "chips_10000");

    // Without a receipt the call is still answered with the player's chips, but nothing is added:
    // they stay at the 10000 a guest starts with.
    Send(WebRpcConstants::SEND_PLANE, Own({{"PlanId", "1"}, {"Receipt", ""}}));
    EXPECT_EQ(bus.Last<JsonUtils::GetScorePojo>("UpdateUserData").Points, "10000");
    // The receipt names the store key that the plan list gave above. Its first use takes the chips
    // from 10000 to 20000. The same text sent again leaves them at 20000, so a repeated delivery
    // cannot pay twice.
    const std::string receipt = StoreReceipt::Sign({"order-1", "chips_10000", 1'700'000'000}, kStoreSeed).value_or("");
    Send(WebRpcConstants::SEND_PLANE, Own({{"PlanId", "1"}, {"Receipt", receipt}}));
    EXPECT_EQ(Published().Score, "20000");
    Send(WebRpcConstants::SEND_PLANE, Own({{"PlanId", "1"}, {"Receipt", receipt}}));
    EXPECT_EQ(Published().Score, "20000") << "a receipt credits once";

    std::vector<std::string> pages;
    manager->eventBuyChipsResponse.AddListener(
        [&pages](const JsonUtils::GetBuyChipsResponse& response) { pages.push_back(response.Url); });
    // Opens the progress dialog as a screen would, so that the check below shows the answer
    // closing it.
    popups->StartProgress();
    Send(WebRpcConstants::REQUEST_BUY_CHIPS, Own({{"Email", "ada@example.com"}, {"Mobile", "9876543210"}}));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("/Home/BuyChips?r="), std::string::npos);
    EXPECT_FALSE(popups->ProgressDialog->ActiveSelf());
    // A two-digit number is refused. The page count staying at 1 shows that the listener was not
    // called again, and the message goes to the popup's alert, not to the login screen's.
    Send(WebRpcConstants::REQUEST_BUY_CHIPS, Own({{"Email", "ada@example.com"}, {"Mobile", "98"}}));
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_TRUE(popupAlert->gameObject().ActiveSelf());
    EXPECT_EQ(popupAlert->TextMessage->text, "Please enter a valid mobile number.");
}

TEST_F(ClientOverBackendTest, TheLoginScreenGetsTheSignUpBenefitAndThePasswordReset) {
    bus.Observe({"SignUpBenefit"});
    Send(WebRpcConstants::DEFAULT_USER_DATA, Map{{"DeviceType", ""}});
    EXPECT_EQ(bus.names, Names{"SignUpBenefit"});
    const auto common = PlayerConfig::GetCommonData();
    ASSERT_TRUE(common && !common->signupbenefit.empty());
    EXPECT_EQ(common->signupbenefit[0].FacebookPoint, "20000");

    login->ProgressDialog->SetActive(true);
    // Both objects start in the opposite state to the one expected, so the answer itself must have
    // closed the dialog and shown the panel. The popup has been open since SetUp, which makes its
    // closing visible too.
    login->WebLoginPanel->SetActive(false);
    Send(WebRpcConstants::FORGET_PASSWORD, Map{{"Email", "nobody@example.com"}});
    EXPECT_FALSE(login->ProgressDialog->ActiveSelf());
    EXPECT_FALSE(login->ForgetPasswordPopup->ActiveSelf());
    EXPECT_TRUE(login->WebLoginPanel->ActiveSelf());
    // The wording does not say whether the address has an account. An unknown address is therefore
    // answered like a success, and only a malformed one, as in the next call, counts as an error.
    EXPECT_EQ(loginAlert->TextMessage->text,
              "If an account uses this address, we have sent it a link to choose a new password.");
    Send(WebRpcConstants::FORGET_PASSWORD, Map{{"Email", "nobody"}});
    EXPECT_TRUE(login->ForgetPasswordPopup->ActiveSelf()) << "reopened to try again";
    EXPECT_EQ(loginAlert->TextMessage->text, "Please enter a valid e-mail address.");
}

TEST_F(ClientOverBackendTest, ACallForAnotherAccountChangesNothingOnEitherSide) {
    bus.Observe({"RedeemBonus", "UpdateUserData"});
    SignIn(GuestMap("phone-2"));
    // Has to be read before the next sign-in, which replaces the stored record. After that the
    // connection acts for phone-1, and this id stands for somebody else's account.
    const std::string otherId = Record().UserID;
    SignIn(GuestMap("phone-1"));
    // Gives the caller a name of its own. Both guests start out as Guest, so without this the
    // answers below could not show whose account they describe.
    Send(WebRpcConstants::UPDATE_NICK_NAME, Own({{"NickName", "Ravi"}}));
    Send(WebRpcConstants::GET_REDEEM_BONUS, Map{{"UserId", otherId}});
    EXPECT_TRUE(bus.names.empty()) << "no bonus collected for the other account";
    Send(WebRpcConstants::UPDATE_NICK_NAME, Map{{"UserId", otherId}, {"NickName", "Hijacked"}});
    EXPECT_EQ(lobby->NameBox->text, "Ravi") << "the caller's own nickname";
    Send(WebRpcConstants::SEND_PLANE, Map{{"UserId", otherId}, {"PlanId", "1"}, {"Receipt", ""}});
    EXPECT_EQ(bus.Last<JsonUtils::GetScorePojo>("UpdateUserData").Name, "Ravi") << "the caller's own chips";
    // Reads the other account straight from the back end, since the client's own records could not
    // show a change there. It still has the name and the 10000 chips it was created with.
    EXPECT_EQ(service.Backend()->AccountStore().Find(std::stoll(otherId))->Nickname, "Guest");
    EXPECT_EQ(service.Backend()->Ledger().Balance(std::stoll(otherId), Currency::Fun), Decimal(10000));
}

TEST_F(ClientOverBackendTest, AnEmailPassSignInIsTakenByItsSessionKeyAndAWrongKeyBindsNothing) {
    const Map registration{{"Name", "Ada"},          {"Email", "ada@example.com"},
                           {"Password", "secret-1"}, {"Action", "USERID"},
                           {"DeviceId", "phone-1"},  {"DeviceType", "Linux"},
                           {"DeviceToken", ""},      {"IsGuest", "0"}};
    // The accounts are made elsewhere: this connection, as at start-up, has signed in as none,
    // since the e-mail pass signs in at the back end directly.
    ASSERT_EQ(service.Backend()->Call(WebRpcConstants::CREATE_PROFILE, registration).ReturnCode, 0);
    const std::optional<UserPojo> guest = JsonUtils::ReadAnswer<UserPojo>(
        service.Backend()->Call(WebRpcConstants::CREATE_PROFILE, GuestMap("phone-2")).Answer, true);
    ASSERT_TRUE(guest && guest->UserId);

    const int64_t ada = service.Backend()->AccountStore().FindByEmail("ada@example.com")->Id;
    // Stands in for following the link in an e-mail: a pass is issued for the account and then
    // exchanged for the same kind of answer a sign-in gives, with the user id and session key used
    // below.
    const std::optional<std::string> pass = service.Backend()->Passes().Issue(ada, OneTimePasses::Purpose::SignIn);
    ASSERT_TRUE(pass);
    const BackendAnswer signedIn = service.Backend()->SignInWithPass(*pass);
    ASSERT_EQ(signedIn.ReturnCode, 0) << signedIn.Answer;
    const std::optional<UserPojo> user = Json::Read<UserPojo>(signedIn.Answer);
    ASSERT_TRUE(user);
    // What the start-up keeps of the answer, then the lobby's own user data call.
    const auto store = [](const UserPojo& pojo) {
        PlayerDataModel record;
        record.SaveFromUserResponse(pojo);
        PlayerConfig::SavePlayerData(record);
    };
    // Empties the stored user data first, so an answer that never arrives cannot be mistaken for
    // the previous one. Without exactly one score entry it returns an empty one, which fails the
    // callers' checks. The call takes its id and key from the stored player record, so store() has
    // to run before it.
    const auto lobbyUserData = [&] {
        PlayerConfig::SaveCommonUserData(JsonUtils::CommonUserData{});
        lobby->GetUserData();
        driver.StepFrames(3);
        const auto stored = PlayerConfig::GetCommonUserData();
        return stored && stored->Score.size() == 1 ? stored->Score[0] : JsonUtils::GetScorePojo{};
    };
    // Finds out which user the service takes this connection for, by joining a room and reading
    // the player's id on the host. It then leaves and steps some frames, so that the room is empty
    // when the next call joins it and again expects a single player.
    const auto roomUserId = [&](const std::string& room) {
        bool joined = false;
        RoomOptions options;
        options.MaxPlayers = 9;
        manager->JoinOrCreateMyRoom(
            room, options, TypedLobby{"HoldemTable", LobbyType::SqlLobby}, [&] { joined = true; }, nullptr);
        driver.StepFrames(3);
        const auto found = service.Host().FindRoom(room);
        EXPECT_TRUE(joined && found && found->Room.Players.size() == 1);
        const std::string id = found && !found->Room.Players.empty() ? found->Room.Players[0].UserId : "";
        manager->LeaveMyRoom([] {}, [] {}, [] {});
        driver.StepFrames(3);
        return id;
    };

    // Another account's id with a key that is not its own, and the own id with a wrong key.
    const struct {
        const char* what;
        std::string userId;
        std::string key;
    } wrong[] = {
        {"another account", *guest->UserId, *user->SessionKey},
        {"a wrong key", *user->UserId, std::string(64, 'a')},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.what);
        UserPojo claimed = *user;
        claimed.UserId = c.userId;
        claimed.SessionKey = c.key;
        store(claimed);
        const JsonUtils::GetScorePojo refused = lobbyUserData();
        EXPECT_EQ(refused.IsSessionKey, "0");
        EXPECT_FALSE(refused.SessionError.empty());
        EXPECT_EQ(refused.Points, "") << "nothing of the account";
        EXPECT_EQ(refused.UserId, "");
    }
    // Checked after both refusals: an id that was merely claimed must not stick to the connection,
    // neither the e-mail account's nor the guest's.
    const std::string unbound = roomUserId("Bronze 1/2");
    EXPECT_NE(unbound, std::to_string(ada));
    EXPECT_NE(unbound, *guest->UserId);

    // The unchanged answer is stored this time, so id and key belong together. The 20000 points
    // also tell this account from the guest, who has 10000, and joining the same room as before
    // now shows the account's id.
    store(*user);
    const JsonUtils::GetScorePojo accepted = lobbyUserData();
    EXPECT_EQ(accepted.IsSessionKey, "1");
    EXPECT_EQ(accepted.UserId, std::to_string(ada));
    EXPECT_EQ(accepted.Points, "20000");
    EXPECT_EQ(roomUserId("Bronze 1/2"), std::to_string(ada)) << "the connection is the account now";
    // Signed in, its calls act for the account.
    Send(WebRpcConstants::UPDATE_NICK_NAME, Own({{"NickName", "Countess"}}));
    EXPECT_EQ(service.Backend()->AccountStore().Find(ada)->Nickname, "Countess");
}
