// The splash once per process, and the e-mail pass sign-in from the start-up address.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/platform/StoredSettings.h"
#include "login/EmailPassLink.h"
#include "login/GameLoginHandler.h"
#include "login/SplashScreen.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/MemorySettings.h"

namespace {
using SplashTest = LoginFixture;

// The steps add up to 0.45 s, 1.80 s and 1.95 s after the load, so the change to the login panel
// has to fall between the last two.
TEST_F(SplashTest, TheFirstVisitAnimatesForAbout1point9SecondsTheSecondShowsTheLoginPanelAtOnce) {
    driver.Settings().SetString(Preferences::KEY_Sound, "");
    // Switched off first, so the check after the load cannot pass on a value that was on already.
    Preferences::SetIsSound(false);
    driver.LoadScene("Login");
    EXPECT_TRUE(Preferences::GetIsSound()) << "sound is switched on at every launch";
    GameObject* copy = driver.Find("Canvas/SplashScreenCopy");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Child(0)->LocalScale().x, 0.f);
    driver.AdvanceSeconds(0.45);
    // The first child grows from 0 past its full size to 1.2, and by 1.8 s it has settled at 1
    // after one full turn.
    EXPECT_NEAR(copy->Child(0)->LocalScale().x, 1.2f, 1e-3f);
    driver.AdvanceSeconds(1.35);  // 1.8 s in
    EXPECT_FALSE(Shown("Canvas/LoginScreen"));
    EXPECT_FALSE(Preferences::SplashScreen_RunOut);
    EXPECT_NEAR(copy->Child(0)->LocalScale().x, 1.f, 1e-3f);
    EXPECT_NEAR(copy->Child(0)->LocalEulerAngles().z, -360.f, 1e-3f);
    driver.AdvanceSeconds(0.15);  // 1.95 s in
    EXPECT_TRUE(Shown("Canvas/LoginScreen"));
    EXPECT_TRUE(Preferences::SplashScreen_RunOut);
    EXPECT_FALSE(driver.Find("Canvas/SplashScreenCopy"));

    // Same process and no time advanced: SplashScreen_RunOut is still true from the first visit,
    // so the panel is there without a splash.
    driver.LoadScene("Login");
    EXPECT_TRUE(Shown("Canvas/LoginScreen"));
    EXPECT_FALSE(driver.Find("Canvas/SplashScreenCopy"));
}

TEST(EmailPassLinkTest, TheValueLiesBetweenTheFirstQuestionMarkAndEqualsSign) {
    struct Case {
        const char* address;
        bool hasQuery;
        std::optional<std::string> value;
    };
    // A further question mark or equals sign ends the value: "?email=a=b" gives "a". Percent
    // escapes and plus signs stay as they are. No equals sign gives nullopt, while an equals sign
    // with nothing after it gives an empty value.
    const Case cases[] = {
        {"", false, std::nullopt},
        {"holdempoker://open", false, std::nullopt},
        {"holdempoker://open?", true, std::nullopt},
        {"holdempoker://open?ann@example.com", true, std::nullopt},
        {"holdempoker://open?email=ann@example.com", true, "ann@example.com"},
        {"holdempoker://open?email=ann@example.com?x=y", true, "ann@example.com"},
        {"holdempoker://open?email=a=b", true, "a"},
        {"holdempoker://open?email=a%40b+c", true, "a%40b+c"},
        {"holdempoker://open?email=", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const EmailPassLink link = EmailPassLink::Parse(c.address);
        EXPECT_EQ(link.hasQuery, c.hasQuery);
        EXPECT_EQ(link.value, c.value);
    }
}

using StartUpAddressTest = LoginFixture;

TEST_F(StartUpAddressTest, TheEmailPassIsPostedAsSentAndTheLobbyOpensOnceAnswerAndConnectionAreIn) {
    // The "&" does not end the value; the whole rest of the address is the e-mail. Posting it
    // encodes "+" as %2B, "&" as %26 and "@" as %40, so the form still holds a single field.
    driver.Device().launchAddress = "holdempoker://open?email=ann+poker&co@example.com";
    // The test queues the connection events itself, so the HTTP answer can come first and the wait
    // for the connection can be seen.
    service.SetAutoAnswer(false);
    driver.LoadScene("Login");
    ASSERT_EQ(driver.Http().Requests().size(), 1u);
    const HttpRequest& post = driver.Http().Requests()[0].request;
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, "http://127.0.0.1:8080/api/Emailpass");
    EXPECT_EQ(post.body, "email=ann%2Bpoker%26co%40example.com");
    ASSERT_EQ(post.headers.size(), 1u);
    EXPECT_EQ(post.headers[0].first, "Content-Type");
    EXPECT_EQ(post.headers[0].second, "application/x-www-form-urlencoded");
    EXPECT_EQ(service.CountOf("Connect"), 1u);
    EXPECT_TRUE(Shown("Canvas/ProgressDialog"));

    driver.Http().Answer(driver.Http().Requests()[0].id, 200,
                         R"({"IsActive":true,"UserId":"9","Name":"Ann","Email":"ann@example.com"})");
    // Well past the 1.95 s by which a plain start has shown the panel, so a splash still standing
    // is being held by the sign-in.
    driver.AdvanceSeconds(3.0);
    EXPECT_TRUE(SplashScreen::isLogin);
    ASSERT_TRUE(PlayerConfig::GetPlayerData());
    EXPECT_EQ(PlayerConfig::GetPlayerData()->UserID, "9");
    EXPECT_EQ(ActiveScene(), "Login") << "the connection is not in yet";
    EXPECT_TRUE(driver.Find("Canvas/SplashScreenCopy")) << "the splash stays while signing in";

    service.QueueConnected();
    service.QueueConnectedToMaster();
    driver.StepFrames(3);
    EXPECT_EQ(ActiveScene(), "Lobby");
}

TEST_F(StartUpAddressTest, WithoutEqualsSignNothingIsPostedButTheConnectionStarts) {
    // Parse gives hasQuery true but no value for this: the query starts the connection, and the
    // missing value stops the post.
    driver.Device().launchAddress = "holdempoker://open?ann@example.com";
    driver.LoadScene("Login");
    driver.AdvanceSeconds(3.0);
    EXPECT_TRUE(driver.Http().Requests().empty());
    EXPECT_EQ(service.CountOf("Connect"), 1u);
    EXPECT_TRUE(driver.Find("Canvas/SplashScreenCopy"));
    EXPECT_FALSE(SplashScreen::isLogin);
    // Not signed in after the answer time-out: back to the login panel with a message.
    driver.AdvanceSeconds(GameLoginHandler::AnswerTimeoutSeconds - 2.5);
    // 3.0 s and then the time-out less 2.5 s put the clock half a second past the time-out,
    // counted from the load.
    EXPECT_FALSE(driver.Find("Canvas/SplashScreenCopy"));
    EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
    EXPECT_TRUE(Shown("Canvas/LoginScreen"));
    EXPECT_EQ(AlertText(), GameLoginHandler::TimeoutMessage);
}

TEST_F(StartUpAddressTest, AFailedPostOrAnUnreadableAnswerStoresNothing) {
    for (bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "network failure" : "unreadable answer");
        // Static values outlive a scene load; putting them back lets the second pass begin like a
        // fresh start.
        SplashScreen::ResetProcessValues();
        driver.Device().launchAddress = "holdempoker://open?e=ann@example.com";
        driver.LoadScene("Login");
        const auto& sent = driver.Http().Requests().back();
        if (fail) {
            driver.Http().Fail(sent.id);
        } else {
            // The status is 200, so the failure has to be found in the body.
            driver.Http().Answer(sent.id, 200, "<html>not a user</html>");
        }
        driver.StepFrames(3);
        EXPECT_FALSE(SplashScreen::isLogin);
        EXPECT_FALSE(PlayerConfig::GetPlayerData());
        EXPECT_EQ(ActiveScene(), "Login");
        EXPECT_EQ(AlertText(), "Login Failed!");
        EXPECT_TRUE(Shown("Canvas/LoginScreen"));
        EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
        // Three frames are enough: a failed answer ends the splash without waiting for its
        // animation or the time-out.
        EXPECT_FALSE(driver.Find("Canvas/SplashScreenCopy"));
    }
}
}  // namespace
