// The back-end answer router, driven through the scripted service.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "answers/WebRpcAnswerRouter.h"
#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/GameLobbyHandler.h"
#include "login/GameLoginHandler.h"
#include "session/GameNetworkManager.h"
#include "session/JsonUtils.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "session/QuorixUtils.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/ScriptedMultiplayerClient.h"
#include "ui/AlertDialogController.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"

namespace {
using Names = std::vector<std::string>;

// Records every notification of the names it observes.
struct BusSpy : Object {
    // Both lists grow together, one entry per notification: names is compared as a whole for
    // order, while seen keeps the sender and the payload.
    Names names;
    std::vector<Notification> seen;
    void On(const Notification& notification) {
        names.push_back(notification.name);
        seen.push_back(notification);
    }
    void Observe(std::initializer_list<const char*> list) {
        for (const char* name : list) NotificationCenter::DefaultCenter().AddObserver(this, &BusSpy::On, name);
    }
};

// Builds the least an alert needs here, a message label and an OK button. The object names matter:
// a test clicks the button by the path "Login/Alert/Ok".
AlertDialogController* MakeAlert(GameObject* parent) {
    GameObject* alert = GameObject::Create("Alert", parent);
    auto* controller = alert->AddComponent<AlertDialogController>();
    controller->TextMessage = GameObject::Create("Message", alert)->AddComponent<Text>();
    controller->ButtonOk = GameObject::Create("Ok", alert)->AddComponent<Button>();
    return controller;
}

struct WebRpcAnswerRouterTest : ::testing::Test {
    // Declared before the service, whose initializer takes the driver's engine; members are built
    // in this order and destroyed in reverse.
    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};
    GameNetworkManager* manager = nullptr;
    GamePopup* popups = nullptr;
    AlertDialogController* popupAlert = nullptr;
    GameLobbyHandler* lobby = nullptr;
    GameLoginHandler* login = nullptr;
    AlertDialogController* loginAlert = nullptr;
    BusSpy bus;
    Names loginReports;

    void SetUp() override {
        // Observers and process-wide preferences outlive a single test, so both are reset before
        // anything is built.
        NotificationCenter::DefaultCenter().Clear();
        Preferences::ResetProcessValues();
        // The scene has no content; registering its name is enough for a test to see from the
        // active scene whether the lobby was opened.
        driver.GetEngine().Scenes().Register("Lobby", [](Scene&) {});
        GameNetworkManager::SetClient(&service);
        WebRpcAnswerRouter::Install();
        manager = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
        // Called for its two callbacks, which record login results in loginReports with a
        // "success:" or "fail:" prefix. Whatever it requests is dropped by ClearRequests below.
        manager->LoginRPC([this](const std::string& m) { loginReports.push_back("success:" + m); },
                          [this](const std::string& m) { loginReports.push_back("fail:" + m); }, {});

        GameObject* popupRoot = GameObject::Create("GamePopup");
        popups = popupRoot->AddComponent<GamePopup>();
        popups->ProgressDialog = GameObject::Create("Progress", popupRoot);
        popupAlert = MakeAlert(popupRoot);
        popups->AlertDialog = &popupAlert->gameObject();

        GameObject* lobbyRoot = GameObject::Create("Lobby");
        lobby = lobbyRoot->AddComponent<GameLobbyHandler>();
        lobby->NameBox = GameObject::Create("NameBox", lobbyRoot)->AddComponent<Text>();
        lobby->UserName = GameObject::Create("UserName", lobbyRoot)->AddComponent<Text>();

        GameObject* loginRoot = GameObject::Create("Login");
        login = loginRoot->AddComponent<GameLoginHandler>();
        login->ProgressDialog = GameObject::Create("Progress", loginRoot);
        loginAlert = MakeAlert(loginRoot);
        login->AlertDialog = loginAlert;
        login->WebLoginPanel = GameObject::Create("WebLogin", loginRoot);
        login->ForgetPasswordPopup = GameObject::Create("ForgetPassword", loginRoot);
        login->Forget_EmailId = GameObject::Create("Email", login->ForgetPasswordPopup.Get())->AddComponent<InputField>();

        // The alerts wire their OK buttons before their first frame, then start hidden.
        driver.StepFrame();
        popupAlert->gameObject().SetActive(false);
        loginAlert->gameObject().SetActive(false);
        // Request counts in the tests start from zero here, without what the setup itself sent.
        service.ClearRequests();
    }
    void TearDown() override {
        // The client is a member of this fixture, so the static pointer to it must go before the
        // fixture is destroyed. The same holds for the observers cleared next, which point at bus.
        GameNetworkManager::SetClient(nullptr);
        NotificationCenter::DefaultCenter().Clear();
    }

    // Feeds one raw answer to the router and steps the frame that delivers it, so a test can check
    // the effects right after the call.
    void Answer(const std::string& text) {
        service.QueueWebRpcResponse("any", text);
        driver.StepFrame();
    }
    // Stores the record as JSON text under "profile", the property that PublishedRecord reads
    // back. Tests call it first when the answer is expected to change an existing record.
    void Publish(const PlayerDataModel& record) {
        service.SetLocalPlayerProperties({{"profile", Json::Write(record)}});
    }
    PlayerDataModel Published() {
        std::optional<PlayerDataModel> record = QuorixUtils::PublishedRecord();
        EXPECT_TRUE(record);
        // After a failed expectation the test goes on with a default record instead of reading an
        // empty optional.
        return record.value_or(PlayerDataModel{});
    }
    // Reads the raw setting, so the tests can check the exact key and text that were written.
    std::string Stored(const char* key) { return driver.Settings().GetString(key); }
    void DestroyScreens() {
        GameObject::Destroy(&lobby->gameObject());
        GameObject::Destroy(&login->gameObject());
        // The frame lets the destruction finish; the lobby's static instance is expected to be
        // null afterwards.
        driver.StepFrame();
    }
};

TEST_F(WebRpcAnswerRouterTest, NotificationRowsAndTheirOrder) {
    struct Case {
        const char* name;
        const char* answer;
        Names posted;
    };
    // Each row pairs a raw answer with the exact notifications it must cause, in order. The second
    // answer contains both "getbonustime" and "getuserdatanew", and the bonus row alone may react.
    // A redeemed bonus of "500" is announced, while "0" and "5x" are not. The plan list must post
    // SetBuyList before IAPPlanList.
    const std::vector<Case> cases = {
        {"bonus time", R"([{"UserId":"u1","BonusCoins":"100","Method":"getbonustime"}])", {"GetBonusTime"}},
        {"bonus time before user data", R"([{"Method":"getbonustime","UserId":"getuserdatanew"}])", {"GetBonusTime"}},
        {"redeemed bonus", R"([{"BonusCoins":"500","Method":"redeembonus"}])", {"RedeemBonus"}},
        {"redeemed bonus of 0 coins", R"([{"BonusCoins":"0","Method":"redeembonus"}])", {}},
        {"redeemed bonus that is no integer", R"([{"BonusCoins":"5x","Method":"redeembonus"}])", {}},
        {"user data", R"({"Score":[{"Points":"900","Method":"getuserdatanew"}]})", {"ScoreReceived"}},
        {"default user data", R"({"signupbenefit":[{"FacebookPoint":"5000","Method":"defaultuserdata"}]})",
         {"SignUpBenefit"}},
        {"plan list", R"({"NormalPlan":[{"PlanId":"1","Method":"getplanlist"}],"VipPlan":[]})",
         {"SetBuyList", "IAPPlanList"}},
        {"plan purchase", R"([{"Points":"7000","Method":"planpurchase"}])", {"UpdateUserData"}},
        {"profile picture", R"([{"Image":"http://img/7.png","Method":"updateprofilepic"}])", {"UpdateImageProfilePic"}},
        {"no known method", R"({"Method":"getchatmessage"})", {}},
        {"one character", "[", {}},
        {"trimmed row given a bare object", R"({"Method":"getbonustime"})", {}},
        {"malformed", R"([{"Method":"getbonustime",]])", {}},
    };
    // All the names used in the table are observed at once, so an answer that also sets off
    // another row makes its case fail.
    bus.Observe({"GetBonusTime", "RedeemBonus", "ScoreReceived", "SignUpBenefit", "SetBuyList", "IAPPlanList",
                 "UpdateUserData", "UpdateImageProfilePic"});
    // Some of these answers update the published record, so one is in place from the start.
    Publish(PlayerDataModel{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one spy; without this the second case would compare two GetBonusTime
        // entries with one.
        bus.names.clear();
        Answer(c.answer);
        EXPECT_EQ(bus.names, c.posted);
    }
}

TEST_F(WebRpcAnswerRouterTest, NotificationsCarryTheDecodedRecord) {
    bus.Observe({"GetBonusTime", "SetBuyList", "UpdateImageProfilePic"});
    Publish(PlayerDataModel{});
    Answer(R"([{"UserId":"u1","BonusCoins":"100","UpComingRedeemOn":"2026-05-01 10:00:00","Method":"getbonustime"}])");
    Answer(R"({"NormalPlan":[{"PlanId":"p9","StoreKey":" chips_9 ","Method":"getplanlist"}]})");
    Answer(R"([{"Image":"http://img/7.png","Method":"updateprofilepic"}])");
    // The plan list also posts IAPPlanList, but that name is not observed here, so entries 0, 1
    // and 2 match the three answers in order. The assertion stops the test before the indexing
    // below if one is missing.
    ASSERT_EQ(bus.seen.size(), 3u);
    ASSERT_NE(bus.seen[0].Data<JsonUtils::BonusData>(), nullptr);
    EXPECT_EQ(bus.seen[0].Data<JsonUtils::BonusData>()->UpComingRedeemOn, "2026-05-01 10:00:00");
    ASSERT_NE(bus.seen[1].Data<JsonUtils::PlanPurchagePojo>(), nullptr);
    EXPECT_EQ(bus.seen[1].Data<JsonUtils::PlanPurchagePojo>()->NormalPlan.at(0).PlanId, "p9");
    ASSERT_NE(bus.seen[2].Data<JsonUtils::AvtarPojo>(), nullptr);
    // The notification names the network manager as its sender, not the router.
    EXPECT_EQ(bus.seen[2].sender, manager);
}

TEST_F(WebRpcAnswerRouterTest, UserDataRefreshesThePublishedChipsStoresTheAnswerAndLeavesPlayerDataAlone) {
    // The lobby's own ScoreUpdate writes the record when it hears the answer; this is the router's part.
    lobby->gameObject().SetActive(false);
    PlayerDataModel stored;
    stored.UserID = "u1";
    stored.Score = "1";
    PlayerConfig::SavePlayerData(stored);
    // The published copy differs from the stored record in its name alone. The answer has no name,
    // so "Ravi" surviving shows that the record is updated and not replaced.
    PlayerDataModel published = stored;
    published.UserName = "Ravi";
    Publish(published);

    const std::string answer =
        R"({"Score":[{"Points":"900","CashPoints":12.50,"Method":"getuserdatanew"},{"Points":"1"}],"bonustime":[]})";
    Answer(answer);
    // The first Score entry counts: 900 is taken and the 1 of the second entry is ignored.
    // CashPoints keeps its trailing zero, which shows it stays a decimal.
    EXPECT_EQ(Published().Score, "900");
    EXPECT_EQ(Published().CashPoints.ToString(), "12.50");
    EXPECT_EQ(Published().UserName, "Ravi");
    // The stored record still has its old score, so the two copies differ at this point.
    EXPECT_EQ(PlayerConfig::GetPlayerData()->Score, "1");
    const auto saved = Json::Read<JsonUtils::CommonUserData>(Stored("UserCommonData"));
    ASSERT_TRUE(saved);
    // Both entries are in the saved text: the whole answer is kept, not just the entry that was
    // used.
    EXPECT_EQ(saved->Score.size(), 2u);

    // Without a Score entry the published record stays as it is; the answer is still kept.
    bus.Observe({"ScoreReceived"});
    // The method name sits in the AvatarImage entry here, as Score is empty; the answer must still
    // be recognised as user data and announced.
    Answer(R"({"Score":[],"AvatarImage":[{"Image":"a/1","Method":"getuserdatanew"}]})");
    EXPECT_EQ(Published().Score, "900");
    EXPECT_EQ(bus.names, (Names{"ScoreReceived"}));
    // The second answer has replaced the first under the same key.
    EXPECT_EQ(Json::Read<JsonUtils::CommonUserData>(Stored("UserCommonData"))->AvatarImage.size(), 1u);
}

TEST_F(WebRpcAnswerRouterTest, PlanPurchaseEmptiesTheStoredPurchaseAndPublishesTheNewChips) {
    Publish(PlayerDataModel{});
    // A pending purchase is put in place first, so that the emptying below can be seen.
    driver.Settings().SetString("Iap_Data", R"({"PlanId":"p1","ReceptDetail":"r"})");
    Answer(R"([{"Points":"7000","Hammer":"3","Method":"planpurchase"}])");
    // Emptied means overwritten with the JSON of a default IAPDataPojo; the key is neither removed
    // nor set to empty text.
    EXPECT_EQ(Stored("Iap_Data"), Json::Write(JsonUtils::IAPDataPojo{}));
    EXPECT_EQ(Published().Score, "7000");
}

TEST_F(WebRpcAnswerRouterTest, ProfilePictureAnswerIsPublished) {
    Publish(PlayerDataModel{});
    Answer(R"([{"Image":"http://img/7.png","Method":"updateprofilepic"}])");
    EXPECT_EQ(Published().ProfilePicUrl, "http://img/7.png");
}

TEST_F(WebRpcAnswerRouterTest, DefaultUserDataIsStoredAsCommonData) {
    Answer(R"({"signupbenefit":[{"FacebookPoint":"5000","Method":"defaultuserdata"}],"chatmessages":[]})");
    // This answer goes to "CommonData" as a CommonUserDataPojo, whereas the signed-in user's data
    // goes to "UserCommonData" with a different type.
    const auto saved = Json::Read<JsonUtils::CommonUserDataPojo>(Stored("CommonData"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->signupbenefit.at(0).FacebookPoint, "5000");
}

TEST_F(WebRpcAnswerRouterTest, LobbyRowsReachTheLobbyOnlyWhileItExists) {
    // The method name is in the first row alone, and that row is the one the lobby must take:
    // PN-1, not PN-2.
    Answer(R"([{"LobbyName":"PN-1","TableFor":"Other","Method":"getlobbyname"},{"LobbyName":"PN-2"}])");
    EXPECT_EQ(lobby->_playNowTableModel.LobbyName, "PN-1");

    // The name is shown although Status is false.
    Answer(R"({"UserId":"u1","NickName":"Ace","Status":false,"Msg":"taken","Method":"updatenickname"})");
    EXPECT_EQ(lobby->NameBox->text, "Ace");

    // Table lists name their method under "returnMethod", and here every row is taken over, not
    // just the first.
    Answer(R"([{"returnMethod":"getholdemtablelist","tableName":"H1"},{"tableName":"H2"}])");
    ASSERT_EQ(lobby->HoldemTableList.size(), 2u);
    EXPECT_EQ(lobby->HoldemTableList[1].tableName, "H2");

    Answer(R"([{"returnMethod":"getsitngotablelist","TurnamentName":"S1","Enterfees":50.5}])");
    ASSERT_EQ(lobby->TournamentList.size(), 1u);
    EXPECT_EQ(lobby->TournamentList[0].Enterfees, 50.5);

    // From here on the three answers have no lobby to go to; the test must get through them
    // without touching the destroyed screen.
    DestroyScreens();
    EXPECT_EQ(GameLobbyHandler::instance, nullptr);
    Answer(R"([{"LobbyName":"PN-3","Method":"getlobbyname"}])");
    Answer(R"([{"returnMethod":"getholdemtablelist","tableName":"H3"}])");
    Answer(R"({"NickName":"Bee","Method":"updatenickname"})");
    // The count runs from the end of the setup, so it covers the PN-1 answer as well as PN-3:
    // neither may lead to joining a room.
    EXPECT_EQ(service.CountOf("JoinOrCreateRoom"), 0u);
}

TEST_F(WebRpcAnswerRouterTest, BuyChipsAnswerHidesProgressThenHandsOverOrAlerts) {
    std::vector<std::string> urls;
    // Records each handover, so the size of urls tells whether an answer reached the listener: it
    // becomes 1 with the first answer and must stay there through the next two.
    manager->eventBuyChipsResponse.AddListener(
        [&urls](const JsonUtils::GetBuyChipsResponse& response) { urls.push_back(response.Url); });

    // The progress dialog is shown before each answer; otherwise its being hidden afterwards would
    // prove nothing.
    popups->StartProgress();
    Answer(R"({"Status":true,"Url":"https://pay/1","Method":"requestbuychips"})");
    EXPECT_FALSE(popups->ProgressDialog->ActiveSelf());
    EXPECT_EQ(urls, (std::vector<std::string>{"https://pay/1"}));
    EXPECT_FALSE(popupAlert->gameObject().ActiveSelf());

    popups->StartProgress();
    Answer(R"({"Status":false,"Msg":"Try later","Method":"requestbuychips"})");
    EXPECT_FALSE(popups->ProgressDialog->ActiveSelf());
    EXPECT_EQ(urls.size(), 1u);
    EXPECT_TRUE(popupAlert->gameObject().ActiveSelf());
    EXPECT_EQ(popupAlert->TextMessage->text, "Try later");

    // The back end writes the name in lower case; the capitalised form is no buy-chips answer.
    popups->StartProgress();
    Answer(R"({"Status":true,"Url":"https://pay/2","Method":"RequestBuyChips"})");
    // Progress still showing means the answer was not matched at all, rather than matched and
    // refused.
    EXPECT_TRUE(popups->ProgressDialog->ActiveSelf());
    EXPECT_EQ(urls.size(), 1u);
}

// Shared by the two tests that differ in Current_Scene_Type. The adjacent literals join into one
// JSON array. Its session key and the trailing zero of 99.90 are both checked later.
constexpr const char* ActiveUser =
    R"([{"IsActive":true,"UserId":"u42","Name":"Ravi","Points":"5000","SessionKey":"s-1","CashPoints":99.90,)"
    R"("Facebookstatus":false,"Method":"CreateProfile"}])";

TEST_F(WebRpcAnswerRouterTest, CreateProfileWithoutARecordReportsLoginFailed) {
    // Both answers name the method but give no record: the first has text where IsActive needs a
    // boolean, the second breaks off before its closing brackets. Each must end in the failure
    // callback, with nothing stored.
    Answer(R"([{"IsActive":"yes","Method":"CreateProfile"}])");
    Answer(R"([{"Method":"CreateProfile")");
    EXPECT_EQ(loginReports, (Names{"fail:Login Failed!", "fail:Login Failed!"}));
    EXPECT_FALSE(PlayerConfig::GetPlayerData());
}

TEST_F(WebRpcAnswerRouterTest, CreateProfileOfABlockedUnverifiedAccountShowsTheMessageWithTheResendButton) {
    login->ProgressDialog->SetActive(true);
    // The address contains "+" and "@" so that the escaping of the resend link can be checked.
    Answer(R"([{"IsActive":false,"LogoutMsg":"Account blocked","IsEmailVerified":false,"Email":"a+b@x.in",)"
           R"("Method":"CreateProfile"}])");
    // A blocked account reports neither success nor failure; the alert is the whole outcome.
    EXPECT_TRUE(loginReports.empty());
    EXPECT_FALSE(PlayerConfig::GetPlayerData());
    EXPECT_FALSE(login->ProgressDialog->ActiveSelf());
    EXPECT_FALSE(login->WebLoginPanel->ActiveSelf());
    ASSERT_TRUE(loginAlert->gameObject().ActiveSelf());
    EXPECT_EQ(loginAlert->TextMessage->text, "Account blocked");

    // With IsEmailVerified false, the OK button opens the resend page instead of closing the
    // alert, which is why the alert must still be active at the end.
    ASSERT_TRUE(driver.Click("Login/Alert/Ok"));
    ASSERT_EQ(driver.Device().openedAddresses.size(), 1u);
    // "+" must become %2B, because a plain plus in a query is commonly read as a space; "@"
    // becomes %40.
    EXPECT_NE(driver.Device().openedAddresses[0].find("/Home/ResendEmail?e=a%2Bb%40x.in"), std::string::npos);
    EXPECT_TRUE(loginAlert->gameObject().ActiveSelf());
}

TEST_F(WebRpcAnswerRouterTest, CreateProfileSignedInElsewhereReportsSuccessThenAlreadyLogin) {
    login->ProgressDialog->SetActive(true);
    Answer(R"([{"IsActive":true,"Facebookstatus":true,"UserId":"u42","Method":"CreateProfile"}])");
    // The login call itself counts as a success, although the account is in use elsewhere and no
    // player data is stored.
    EXPECT_EQ(loginReports, (Names{"success:Game login success!"}));
    EXPECT_FALSE(login->ProgressDialog->ActiveSelf());
    EXPECT_EQ(loginAlert->TextMessage->text, "You are already login with any other device .");
    EXPECT_FALSE(PlayerConfig::GetPlayerData());
}

TEST_F(WebRpcAnswerRouterTest, CreateProfileOnTheLoginScreenStoresPublishesAndGoesToTheLobby) {
    // The scene type decides where an accepted login leads: "Login" opens the lobby scene, while
    // "Lobby" refreshes the header already shown.
    Preferences::Current_Scene_Type = "Login";
    Answer(ActiveUser);
    EXPECT_EQ(loginReports, (Names{"success:Game login success!"}));
    const std::optional<PlayerDataModel> stored = PlayerConfig::GetPlayerData();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UserID, "u42");
    EXPECT_EQ(stored->SessionKey, "s-1");
    EXPECT_EQ(stored->CashPoints.ToString(), "99.90");
    // Kept in a local because Find returns a pointer into this value.
    const JsonValue properties = service.LocalPlayerProperties();
    const JsonValue* profile = properties.Find("profile");
    ASSERT_NE(profile, nullptr);
    // The published text is the stored record without its secrets, as other players in a room can
    // read these properties. The session key stays in the stored copy and must not occur in the
    // published one.
    EXPECT_EQ(profile->AsString(), Json::Write(stored->WithoutSecrets()));
    EXPECT_EQ(profile->AsString()->find("s-1"), std::string::npos);
    // The scene change takes effect on a later frame than the answer.
    driver.StepFrame();
    EXPECT_EQ(driver.GetEngine().Scenes().ActiveScene().Name(), "Lobby");
}

TEST_F(WebRpcAnswerRouterTest, CreateProfileOnTheLobbyRefreshesTheLobbyHeader) {
    Preferences::Current_Scene_Type = "Lobby";
    Answer(ActiveUser);
    EXPECT_EQ(lobby->UserName->text, "Ravi");
    // Gives a scene change the same extra frame as in the login test, so that its absence means
    // something.
    driver.StepFrame();
    EXPECT_NE(driver.GetEngine().Scenes().ActiveScene().Name(), "Lobby");
}

TEST_F(WebRpcAnswerRouterTest, PasswordResetAnswerClosesThePopupOnSuccessAndReopensItOnFailure) {
    login->ProgressDialog->SetActive(true);
    // Hidden beforehand, so that its return on success, and its staying hidden on failure, can be
    // told apart.
    login->WebLoginPanel->SetActive(false);
    login->Forget_EmailId->SetText("a@x.in");
    Answer(R"({"IsStatus":true,"Msg":"Mail sent","Method":"forgetpassword"})");
    EXPECT_FALSE(login->ProgressDialog->ActiveSelf());
    EXPECT_FALSE(login->ForgetPasswordPopup->ActiveSelf());
    EXPECT_EQ(login->Forget_EmailId->GetText(), "");
    EXPECT_TRUE(login->WebLoginPanel->ActiveSelf());
    EXPECT_EQ(loginAlert->TextMessage->text, "Mail sent");

    // The second half builds on the first: the popup was closed by the success answer, so finding
    // it active again shows that the failure reopened it.
    login->ProgressDialog->SetActive(true);
    login->WebLoginPanel->SetActive(false);
    login->Forget_EmailId->SetText("b@x.in");
    Answer(R"({"IsStatus":false,"Msg":"Unknown e-mail","Method":"forgetpassword"})");
    EXPECT_FALSE(login->ProgressDialog->ActiveSelf());
    EXPECT_TRUE(login->ForgetPasswordPopup->ActiveSelf());
    // The address is kept on failure, so the player can correct it; success cleared it.
    EXPECT_EQ(login->Forget_EmailId->GetText(), "b@x.in");
    EXPECT_FALSE(login->WebLoginPanel->ActiveSelf());
    EXPECT_TRUE(loginAlert->gameObject().ActiveSelf());
    EXPECT_EQ(loginAlert->TextMessage->text, "Unknown e-mail");
}
}  // namespace
