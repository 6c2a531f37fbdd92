/*
 * Drives a GameController in a headless engine and checks the requests it hands to a scripted
 * client. SetUp installs that client in the network manager's static slot before the component
 * exists, and TearDown empties the slot because the client dies with the fixture. A request is
 * read back as the last recorded "WebRpc", so it has to be checked before the next call is made.
 */
#include "session/GameController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/GameObject.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedMultiplayerClient.h"

namespace {
using Map = std::map<std::string, std::string>;

struct GameControllerTest : ::testing::Test {
    HeadlessDriver driver;
    ScriptedMultiplayerClient service;
    GameController* controller = nullptr;

    void SetUp() override {
        GameNetworkManager::SetClient(&service);
        controller = GameObject::Create("GameController")->AddComponent<GameController>();
        // Set after the controller exists and still expected in the requests, so the version has
        // to be read when a request is built.
        driver.Device().applicationVersion = "2.4.1";
    }
    void TearDown() override { GameNetworkManager::SetClient(nullptr); }

    // Stores the two fields that the session parameters are built from. A test that skips this
    // runs without a player record.
    void StoreRecord() {
        PlayerDataModel record;
        record.UserID = "u42";
        record.SessionKey = "s-1";
        PlayerConfig::SavePlayerData(record);
    }
    const ScriptedMultiplayerClient::Request& LastCall() {
        const ScriptedMultiplayerClient::Request* request = service.Last("WebRpc");
        EXPECT_NE(request, nullptr);
        // Static because it is returned by reference. When no request was recorded, the following
        // checks fail on empty fields instead of dereferencing null.
        static const ScriptedMultiplayerClient::Request none;
        return request ? *request : none;
    }
};

TEST_F(GameControllerTest, RequestBuildersSendTheirMethodsWithExactParameters) {
    StoreRecord();
    const Map session{{"UserId", "u42"}, {"AppVersion", "2.4.1"}, {"SessionKey", "s-1"}};
    controller->GetScore();
    EXPECT_EQ(LastCall().Name, "getscorewithsessionkeyappversion");
    EXPECT_EQ(LastCall().Parameters, session);
    controller->GetUserData();
    EXPECT_EQ(LastCall().Name, "getuserdatanew");
    EXPECT_EQ(LastCall().Parameters, session);
    controller->UpdateChips();
    EXPECT_EQ(LastCall().Name, "UpdatePoints");
    EXPECT_EQ(LastCall().Parameters, (Map{{"UserId", "u42"}, {"Points", "100000"}}));
    controller->SignUpBenefit();
    EXPECT_EQ(LastCall().Name, "SignUpBenefit");
    EXPECT_EQ(LastCall().Parameters, Map{});
    controller->GetGameTableRules();
    EXPECT_EQ(LastCall().Name, "getGameTableRules");
    EXPECT_EQ(LastCall().Parameters, Map{});
    controller->GetCommonData();
    EXPECT_EQ(LastCall().Name, "defaultuserdata");
    // The fixture sets no device kind, so the key is sent with an empty value rather than left
    // out.
    EXPECT_EQ(LastCall().Parameters, (Map{{"DeviceType", ""}}));
}

TEST_F(GameControllerTest, PlatformNamesFollowTheDeviceKind) {
    struct Case {
        PlatformKind kind;
        const char* planFor;
        const char* deviceType;
    };
    // The two names differ in spelling for the same phone: the plan uses "iOs" and the device type
    // "IPhone". Desktop gives an empty string for both.
    for (const Case& c : {Case{PlatformKind::Android, "Android", "Android"}, Case{PlatformKind::IPhone, "iOs", "IPhone"},
                          Case{PlatformKind::Desktop, "", ""}}) {
        driver.Device().kind = c.kind;
        EXPECT_EQ(GameController::PlanFor(), c.planFor);
        EXPECT_EQ(GameController::DeviceType(), c.deviceType);
    }
    driver.Device().kind = PlatformKind::IPhone;
    controller->GetCommonData();
    EXPECT_EQ(LastCall().Parameters, (Map{{"DeviceType", "IPhone"}}));
}

TEST_F(GameControllerTest, CallsThatNeedThePlayerRecordAreNotSentWithoutOne) {
    LogCapture log;
    controller->GetScore();
    controller->UpdateChips();
    controller->GetUserData();
    // These three requests carry the stored user id. GetCommonData is not among them, since it
    // sends only the device type and works without a record.
    EXPECT_EQ(service.CountOf("WebRpc"), 0u);
    EXPECT_TRUE(log.Contains("no stored player record", LogLevel::Warning));
}

TEST_F(GameControllerTest, ASecondControllerDestroysItselfAndTheFirstSurvivesSceneChanges) {
    driver.GetEngine().Scenes().Register("Lobby", [](Scene&) {
        GameObject::Create("SecondController")->AddComponent<GameController>();
    });
    driver.LoadScene("Lobby");
    // Gives the duplicate's destruction a frame to take effect before Find looks for it by name.
    driver.StepFrame();
    EXPECT_EQ(GameController::Instance, controller);
    EXPECT_EQ(driver.Find("SecondController"), nullptr);
    EXPECT_NE(driver.Find("GameController"), nullptr);
}
}  // namespace
