// Facebook sign-in through a test double of the client facility, the desktop's refusal, and the
// Google adapter's receivers.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "login/FacebookClient.h"
#include "login/SGoogleLogin.h"
#include "session/PlayerConfig.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FakeDevice.h"

namespace {
// Runs each done callback before the call returns, so one click passes through set-up, log-in and
// the profile query without waiting. Tests steer the outcome with loggedIn and graph, and read
// back what was asked from permissions, paths and activations.
struct FakeFacebook : FacebookClient {
    bool initialized = false;
    bool loggedIn = true;
    int activations = 0;
    std::vector<std::string> permissions;
    std::vector<std::string> paths;
    GraphResult graph;

    bool Available() const override { return true; }
    bool IsInitialized() const override { return initialized; }
    // The flag is set before done runs, so code inside the callback already sees IsInitialized()
    // return true. The second callback is unnamed and never called.
    void Init(std::function<void()> done, std::function<void(bool)>) override {
        initialized = true;
        done();
    }
    void ActivateApp() override { ++activations; }
    // done carries no outcome, so a cancelled log-in looks the same here as a granted one; the
    // difference shows in IsLoggedIn().
    void LogInWithReadPermissions(const std::vector<std::string>& asked, std::function<void()> done) override {
        permissions = asked;
        done();
    }
    bool IsLoggedIn() const override { return loggedIn; }
    void GraphRequest(const std::string& path, std::function<void(const GraphResult&)> done) override {
        paths.push_back(path);
        done(graph);
    }
    void LogOut() override { loggedIn = false; }
    std::string GraphBaseAddress() const override { return "https://graph.example/"; }
};

// The fake goes in after the base SetUp, so a test here starts with Facebook available and must
// take the client away itself to act as the desktop.
struct SocialSignInTest : LoginFixture {
    FakeFacebook facebook;
    void SetUp() override {
        LoginFixture::SetUp();
        FacebookClient::SetCurrent(&facebook);
    }
};

TEST_F(SocialSignInTest, FacebookSignInRunsToTheLobbyWithAnEmptyEmailWhenNotGranted) {
    driver.Device().kind = PlatformKind::Android;
    // No email key, as when the address was not granted; the map below must still hold Email, with
    // an empty value.
    facebook.graph.result = {{"id", "1001"}, {"first_name", "Ann"}, {"last_name", "Lee"}};
    OpenLoginPanel();
    EXPECT_EQ(facebook.activations, 1);
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithFacebook"));
    EXPECT_EQ(facebook.permissions, (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_EQ(facebook.paths, (std::vector<std::string>{"/me?fields=id,first_name,last_name,email"}));
    driver.StepFrames(2);
    const auto profile = ProfileRequest();
    ASSERT_TRUE(profile);
    // The whole map is compared, so a missing or extra key fails too. Name joins first_name and
    // last_name with a space, and Pic is the base address, the id 1001 and the picture query.
    const std::map<std::string, std::string> expected = {
        {"Name", "Ann Lee"},
        {"IsGuest", "0"},
        {"Email", ""},
        {"Pic", "https://graph.example/1001/picture?type=large&return_ssl_resources=1"},
        {"DeviceId", "test-device-id"},
        {"DeviceType", "Android"},
        {"FacebookId", "1001"},
        {"DeviceToken", ""},
    };
    EXPECT_EQ(*profile, expected);
    Answer("CreateProfile",
           R"([{"IsActive":true,"UserId":"8","Name":"Ann Lee","FacebookId":"1001","Pic":"https://graph.example/1001/picture?type=large&return_ssl_resources=1","Method":"CreateProfile"}])");
    EXPECT_EQ(ActiveScene(), "Lobby");
    ASSERT_TRUE(PlayerConfig::GetPlayerData());
    EXPECT_EQ(PlayerConfig::GetPlayerData()->ProfilePicUrl,
              "https://graph.example/1001/picture?type=large&return_ssl_resources=1");
}

TEST_F(SocialSignInTest, AFailedOrCancelledFacebookSignInShowsLoginFailedAndSendsNothing) {
    struct Case {
        const char* name;
        bool loggedIn;
        const char* error;
    };
    // Cancelled means not logged in and no error; the other case is logged in, but the query
    // brings an error. Both fields are set in each pass, so the first case does not leak into the
    // second.
    for (const Case& c : {Case{"cancelled", false, ""}, Case{"graph error", true, "no token"}}) {
        SCOPED_TRACE(c.name);
        facebook.loggedIn = c.loggedIn;
        facebook.graph.error = c.error;
        OpenLoginPanel();
        ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithFacebook"));
        driver.StepFrames(2);
        EXPECT_EQ(AlertText(), "Login Failed!");
        EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
        EXPECT_EQ(service.CountOf("Connect"), 0u);
    }
}

TEST_F(SocialSignInTest, OnTheDesktopFacebookSaysPlainlyItIsNotAvailable) {
    // Undoes the fixture's installation. With no client the alert gives the reason instead of
    // "Login Failed!".
    FacebookClient::SetCurrent(nullptr);
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithFacebook"));
    driver.StepFrames(2);
    EXPECT_EQ(AlertText(), "Facebook sign-in is not available on this device.");
    EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
    EXPECT_EQ(service.CountOf("Connect"), 0u);
    EXPECT_FALSE(PlayerConfig::GetPlayerData());
}

struct FakeGooglePlugin : GoogleSignInPlugin {
    // Static because the factory makes the instances through Make() and the test never holds one.
    // The list therefore outlives a test and has to be cleared at its start.
    static inline std::vector<std::pair<std::string, std::string>> calls;
    void Call(const std::string& method, const std::string& receiver) override { calls.emplace_back(method, receiver); }
    static std::unique_ptr<GoogleSignInPlugin> Make() { return std::make_unique<FakeGooglePlugin>(); }
};

TEST_F(SocialSignInTest, EachGoogleRequestHasItsOwnReceiverRemovedAfterItsReport) {
    FakeGooglePlugin::calls.clear();
    GoogleSignInPlugin::SetFactory(&FakeGooglePlugin::Make);
    OpenLoginPanel();
    std::vector<User> heard;
    SGoogleLogin::login([&heard](const User& user) { heard.push_back(user); });
    ASSERT_EQ(FakeGooglePlugin::calls.size(), 1u);
    EXPECT_EQ(FakeGooglePlugin::calls[0], (std::pair<std::string, std::string>{"Login", "GoogleLogin"}));
    // The plug-in was given this object name as the receiver. The fake sends no answer, so the
    // test finds the object and calls LoginCallback itself.
    GameObject* receiver = driver.Find("GoogleLogin");
    ASSERT_TRUE(receiver);
    receiver->GetComponent<SGoogleLogin::LoginResponse>()->LoginCallback(
        R"({"id":"g1","status":true,"email":"ann@example.com","grantedScopes":["email"]})");
    driver.StepFrame();
    EXPECT_FALSE(driver.Find("GoogleLogin"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].email, "ann@example.com");
    // rfind with position 0 matches at the start only, so this checks the opening of the JSON and
    // leaves the later fields open. event_name was not in the answer and comes out empty.
    EXPECT_EQ(heard[0].toJson().rfind(R"({"id":"g1","status":true,"event_name":"")", 0), 0u) << heard[0].toJson();
    GoogleSignInPlugin::SetFactory(nullptr);

    // The desktop's plug-in answers that it is not there.
    SGoogleLogin::logout([&heard](const User& user) { heard.push_back(user); });
    driver.StepFrame();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[1].status);
    EXPECT_EQ(heard[1].error, "Google sign-in is not available on this device.");
    EXPECT_FALSE(driver.Find("GoogleLogin"));
}
}  // namespace
