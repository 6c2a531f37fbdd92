// The login panel: guest sign-in to the lobby, its reports, the answer time-out and the reset.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "login/GameAuthentication.h"
#include "login/GameLoginHandler.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FakeDevice.h"

namespace {
using LoginScreenTest = LoginFixture;

TEST_F(LoginScreenTest, GuestSignInSendsTheGuestMapWithoutPasswordAndOpensTheLobby) {
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
    EXPECT_TRUE(Shown("Canvas/ProgressDialog"));
    // Auto-answer reports the connection as made, and within these two frames the profile request
    // follows.
    driver.StepFrames(2);
    const auto* connect = service.Last("Connect");
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->Name, "v1");
    // Guest sign-in connects without joining the service's lobby, unlike the password reset
    // further down.
    EXPECT_FALSE(service.AutoJoinLobby());
    const auto profile = ProfileRequest();
    ASSERT_TRUE(profile);
    const std::map<std::string, std::string> expected = {
        {"Name", "Guest"},       {"IsGuest", "1"},        {"Email", ""},       {"Pic", ""},
        {"DeviceId", "test-device-id"}, {"DeviceType", "TestPlatform"}, {"FacebookId", ""}, {"DeviceToken", ""},
    };
    // Whole maps are compared, so a missing key and an extra one both fail. The empty values are
    // expected to be sent, not left out.
    EXPECT_EQ(*profile, expected);
    EXPECT_EQ(profile->count("Password"), 0u);

    Answer("CreateProfile", ActiveUser);
    EXPECT_EQ(ActiveScene(), "Lobby");
}

TEST_F(LoginScreenTest, WithoutNetworkNoConnectionIsTriedAndTheConnectionPopupShows) {
    // Has to be set before the panel is opened, since the connection popup is expected without any
    // click.
    driver.Device().reachability = NetworkReachability::NotReachable;
    OpenLoginPanel();
    EXPECT_TRUE(Shown("Canvas/ConnectionPopUp"));
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
    driver.StepFrames(2);
    EXPECT_EQ(AlertText(), "Please Check Internet Connection!");
    EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
    // Neither a connection nor a call may have been tried; the alert comes from the reachability
    // check alone.
    EXPECT_EQ(service.CountOf("Connect"), 0u);
    EXPECT_TRUE(service.WebRpcMethods().empty());
}

TEST_F(LoginScreenTest, ReportsOfTheProfileAnswer) {
    struct Case {
        const char* name;
        const char* answer;
        const char* alert;
    };
    // The first answer is no valid JSON, as its word has no quotes. In the second the account is
    // active, but the Facebookstatus flag turns the sign-in down. In the third the account is
    // inactive with a verified e-mail, and the text shown is the answer's own LogoutMsg.
    const Case cases[] = {
        {"unreadable", "[CreateProfile]", "Login Failed!"},
        {"signed in elsewhere", R"([{"IsActive":true,"Facebookstatus":true,"Method":"CreateProfile"}])",
         "You are already login with any other device ."},
        {"blocked", R"([{"IsActive":false,"IsEmailVerified":true,"LogoutMsg":"Account blocked","Method":"CreateProfile"}])",
         "Account blocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads the scene anew for each case, so every click starts from a fresh panel.
        OpenLoginPanel();
        ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
        driver.StepFrames(2);
        Answer("CreateProfile", c.answer);
        EXPECT_EQ(AlertText(), c.alert);
        EXPECT_TRUE(Shown("Canvas/AlertDialog"));
        EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
        // None of these answers may lead on to the lobby.
        EXPECT_EQ(ActiveScene(), "Login");
        ASSERT_TRUE(driver.Click("Canvas/AlertDialog/Panel/ButtonOk"));
        EXPECT_FALSE(Shown("Canvas/AlertDialog"));
    }
}

TEST_F(LoginScreenTest, ABlockedAccountWithAnUnverifiedEmailOpensTheResendPageAndStaysOpen) {
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
    driver.StepFrames(2);
    Answer("CreateProfile",
           R"([{"IsActive":false,"IsEmailVerified":false,"LogoutMsg":"Please verify your e-mail","Email":"ann+1@example.com","Method":"CreateProfile"}])");
    EXPECT_EQ(AlertText(), "Please verify your e-mail");
    EXPECT_TRUE(Shown("Canvas/AlertDialog"));
    // Pressed twice to show that the alert stays usable: each press opens the page once more and
    // leaves the alert up.
    for (int press = 1; press <= 2; ++press) {
        ASSERT_TRUE(driver.Click("Canvas/AlertDialog/Panel/ButtonOk"));
        // An assertion rather than an expectation, because back() on an empty list is undefined.
        ASSERT_EQ(driver.Device().openedAddresses.size(), static_cast<size_t>(press));
        // The address is percent-encoded: "+" becomes %2B and "@" becomes %40. A bare "+" in a
        // query is commonly read as a blank, which would change the address.
        EXPECT_EQ(driver.Device().openedAddresses.back(),
                  "http://127.0.0.1:8080/Home/ResendEmail?e=ann%2B1%40example.com");
        EXPECT_TRUE(Shown("Canvas/AlertDialog"));
    }
}

TEST_F(LoginScreenTest, AServiceThatIsNotReachedOrRefusesToConnectShowsItsOwnText) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "connect refused at once" : "connection failed");
        // With auto-answer off, the outcome of the connection is decided by each case alone.
        service.SetAutoAnswer(false);
        if (refused) service.Refuse("Connect");
        OpenLoginPanel();
        ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
        // Queued after the click, so the failure belongs to the attempt the click has started. A
        // refused connect needs no such event, as the call itself fails.
        if (!refused) service.QueueConnectionFailed("ExceptionOnConnect");
        driver.StepFrames(2);
        EXPECT_EQ(AlertText(), "Connect To Game Server Failed!");
        EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
        // No profile may be sent over a connection that was never made.
        EXPECT_FALSE(ProfileRequest());
    }
}

TEST_F(LoginScreenTest, ASignInWithoutAnswerTimesOutWithAMessageAndTheLoginPanelBack) {
    service.SetAutoAnswer(false);
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
    // Checks half a second before the limit and, after one more second, half a second past it, so
    // the time-out is held to the constant from both sides.
    driver.AdvanceSeconds(GameLoginHandler::AnswerTimeoutSeconds - 0.5);
    EXPECT_TRUE(Shown("Canvas/ProgressDialog"));
    driver.AdvanceSeconds(1.0);
    EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
    EXPECT_EQ(AlertText(), GameLoginHandler::TimeoutMessage);
    ASSERT_TRUE(driver.Click("Canvas/AlertDialog/Panel/ButtonOk"));
    EXPECT_TRUE(Shown("Canvas/LoginScreen/Btn_LoginWithGuest"));
    // A second try goes out again.
    service.SetAutoAnswer(true);
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
    driver.StepFrames(2);
    Answer("CreateProfile", ActiveUser);
    EXPECT_EQ(ActiveScene(), "Lobby");
}

TEST_F(LoginScreenTest, TheResetRequestSendsNothingOnABadAddressAndTheFieldOnAGoodOne) {
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_WebLogin"));
    ASSERT_TRUE(driver.Click(std::string(WebPanel) + "/ButtonForgotPassword"));
    ASSERT_TRUE(Shown("Canvas/ForgetPasswordPopup"));
    const std::string popup = "Canvas/ForgetPasswordPopup/Panel/";
    // Three ways to be wrong: nothing entered, no "@", and a domain without a dot. The empty field
    // has its own message.
    const std::pair<const char*, const char*> bad[] = {
        {"", "Email should not be null or empty"},
        {"ann.example.com", "please enter valid email'Id"},
        {"ann@example", "please enter valid email'Id"},
    };
    for (const auto& [email, message] : bad) {
        SCOPED_TRACE(email);
        Field(popup + "Forget_EmailId")->SetText(email);
        ASSERT_TRUE(driver.Click(popup + "OnForgetSubmit"));
        EXPECT_EQ(LabelText(popup + "Forget_EmailId_ValidationText"), message);
        EXPECT_TRUE(Shown(popup + "Forget_EmailId_ValidationText"));
    }
    // Validation happens before connecting, so three bad addresses leave no trace at the service.
    EXPECT_EQ(service.CountOf("Connect"), 0u);
    EXPECT_TRUE(service.WebRpcMethods().empty());
    // The validation text disappears by itself; 1.6 seconds after the last bad address it must be
    // gone.
    driver.AdvanceSeconds(1.6);
    EXPECT_FALSE(Shown(popup + "Forget_EmailId_ValidationText"));

    Field(popup + "Forget_EmailId")->SetText("ann@example.com");
    ASSERT_TRUE(driver.Click(popup + "OnForgetSubmit"));
    EXPECT_TRUE(Shown("Canvas/ProgressDialog"));
    driver.StepFrames(3);
    EXPECT_TRUE(service.AutoJoinLobby());
    // Auto-answer has covered the connection, but the lobby join is queued by hand before the
    // reset call is looked for.
    service.QueueJoinedLobby();
    driver.StepFrames(2);
    const auto* reset = service.Last("WebRpc");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->Name, "forgetpassword");
    EXPECT_EQ(reset->Parameters->at("Email"), "ann@example.com");
    // This answer is a plain object, whereas the profile answers are arrays with one entry.
    Answer("forgetpassword", R"({"IsStatus":true,"Msg":"A new password is on its way","Method":"forgetpassword"})");
    EXPECT_FALSE(Shown("Canvas/ProgressDialog"));
    EXPECT_FALSE(Shown("Canvas/ForgetPasswordPopup"));
    EXPECT_TRUE(Shown("Canvas/WebLoginPanel"));
    EXPECT_EQ(AlertText(), "A new password is on its way");
}

TEST_F(LoginScreenTest, TheSignUpBenefitFillsTheRewardButtonAndStopsTheDefaultDataCalls) {
    OpenLoginPanel();
    auto defaultCalls = [this] {
        size_t count = 0;
        // The comparison gives 0 or 1, so the sum is the number of matching calls among all that
        // were sent.
        for (const auto& method : service.WebRpcMethods()) count += method == "defaultuserdata";
        return count;
    };
    EXPECT_EQ(defaultCalls(), 0u) << "not connected yet";
    service.SetConnected(true);
    driver.StepFrames(2);
    EXPECT_EQ(defaultCalls(), 1u);
    // This call sends an empty DeviceType, while the guest profile fills the same key with the
    // platform's name.
    EXPECT_EQ(service.Last("WebRpc")->Parameters->at("DeviceType"), "");
    // A call without an answer is repeated: the second one has gone out by 5.2 seconds after the
    // first check.
    driver.AdvanceSeconds(5.2);
    EXPECT_EQ(defaultCalls(), 2u);
    Answer("defaultuserdata", R"({"signupbenefit":[{"FacebookPoint":"25000","Method":"defaultuserdata"}]})");
    EXPECT_EQ(LabelText("Canvas/LoginScreen/Btn_GetChipReward/Caption"), "Get 25,000 Chips reward");
    // At that pace 11 seconds would bring about two more calls. The count staying at 2 shows that
    // the answer has ended the repeating.
    driver.AdvanceSeconds(11.0);
    EXPECT_EQ(defaultCalls(), 2u);
}
}  // namespace
