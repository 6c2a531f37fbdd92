// The web login and registration panels: their checks, the maps they send and the remembered login.
#include <gtest/gtest.h>

#include "login/EmailPatterns.h"
#include "settings/Constants.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemorySettings.h"

namespace {
using WebAccountTest = LoginFixture;

const std::string Web = LoginFixture::WebPanel;
const std::string Reg = LoginFixture::RegisterPanel;

TEST_F(WebAccountTest, TheWebLoginChecksAddressAndPasswordLengthBeforeSending) {
    struct Case {
        const char* email;
        const char* password;
        const char* alert;  // nullptr: sent
    };
    // Each refused row breaks one rule, so the order of the two checks is not fixed here. Three
    // characters are too few and four are enough, digits or not: "abcd" goes through. The address
    // may not hold the capital letter, and "example" needs a further part after a dot.
    const Case cases[] = {
        {"ann@example.com", "abc", "Password must contain atleast 4 characters and digits."},
        {"Ann@example.com", "abcd", "Enter valid email id."},
        {"ann@example", "abcd", "Enter valid email id."},
        {"", "abcd", "Enter valid email id."},
        {"ann@example.com", "abcd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        OpenLoginPanel();
        // The rows share one fixture; clearing lets the count below speak for this row alone.
        service.ClearRequests();
        ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_WebLogin"));
        Field(Web + "/IF_EmailId")->SetText(c.email);
        Field(Web + "/IF_Password")->SetText(c.password);
        ASSERT_TRUE(driver.Click(Web + "/ButtonLogin"));
        driver.StepFrames(2);
        if (c.alert) {
            EXPECT_EQ(AlertText(), c.alert);
            EXPECT_EQ(service.CountOf("Connect"), 0u);
            continue;
        }
        const auto profile = ProfileRequest();
        ASSERT_TRUE(profile);
        const std::map<std::string, std::string> expected = {
            {"Email", "ann@example.com"}, {"Password", "abcd"},        {"Action", "LOGIN"},  {"DeviceId", "test-device-id"},
            {"DeviceType", "TestPlatform"}, {"DeviceToken", ""}, {"IsGuest", "0"},
        };
        EXPECT_EQ(*profile, expected);
    }
}

TEST_F(WebAccountTest, TheRegistrationChecksInOrderAndSendsTheRegistrationMap) {
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_Register"));
    // Sets all four inputs afresh, so an attempt carries nothing over from the one before. Each
    // refused attempt below has exactly one thing wrong.
    auto attempt = [this](const char* name, const char* email, const char* password, bool terms) {
        Field(Reg + "/UserName")->SetText(name);
        Field(Reg + "/EmailId")->SetText(email);
        Field(Reg + "/Password")->SetText(password);
        ToggleAt(Reg + "/TermsNConditions")->SetIsOn(terms);
        EXPECT_TRUE(driver.Click(Reg + "/ButtonRegister"));
        driver.StepFrames(2);
    };
    attempt("", "ann@example.com", "secret", true);
    EXPECT_EQ(LabelText(Reg + "/UserName_ValidationMsg"), "Please enter user name ");
    attempt("Ann", "", "secret", true);
    EXPECT_EQ(LabelText(Reg + "/EmailID_ValidationMsg"), "Please input a valid email id");
    attempt("Ann", "ann@example.com", "12345", true);
    // Five characters are refused, and six are accepted further down. The texts are compared
    // letter for letter, spelling included.
    EXPECT_EQ(LabelText(Reg + "/Password_ValidationMsg"), "Password length must be greater or eqaul to six");
    EXPECT_TRUE(Shown(Reg + "/Password_ValidationMsg"));
    attempt("Ann", "ann@example.com", "123456", false);
    // Unlike the three field checks, the terms check reports in the alert dialog, which is closed
    // before the last attempt.
    EXPECT_EQ(AlertText(), "Please check terms and condition!.");
    EXPECT_EQ(service.CountOf("Connect"), 0u);

    driver.Click("Canvas/AlertDialog/Panel/ButtonOk");
    attempt("Ann", "Ann@Example.com", "123456", true);
    const auto profile = ProfileRequest();
    ASSERT_TRUE(profile);
    const std::map<std::string, std::string> expected = {
        {"Name", "Ann"},          {"Email", "Ann@Example.com"},   {"Password", "123456"}, {"Action", "USERID"},
        {"DeviceId", "test-device-id"}, {"DeviceType", "TestPlatform"}, {"DeviceToken", ""},     {"IsGuest", "0"},
    };
    EXPECT_EQ(*profile, expected);
}

TEST_F(WebAccountTest, RememberMeKeepsThePasswordOnlyInTheCredentialStoreAndOffErasesBoth) {
    // Created before the first sign-in, so that it covers both of them.
    LogCapture log;
    // An ASSERT inside the lambda leaves the lambda only; the test itself goes on. The two frames
    // before typing are the same wait after which the next visit finds the remembered login filled
    // in.
    auto signIn = [this](bool remember) {
        OpenLoginPanel();
        ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_WebLogin"));
        driver.StepFrames(2);
        Field(Web + "/IF_EmailId")->SetText("ann@example.com");
        Field(Web + "/IF_Password")->SetText("s3cret+pass");
        ToggleAt(Web + "/Toggle_RememberMe")->SetIsOn(remember);
        ASSERT_TRUE(driver.Click(Web + "/ButtonLogin"));
        driver.StepFrames(2);
        Answer("CreateProfile", ActiveUser);
        ASSERT_EQ(ActiveScene(), "Lobby");
    };
    signIn(true);
    EXPECT_EQ(driver.Settings().GetString(Constants::web_login_Id), "ann@example.com");
    EXPECT_EQ(driver.Credentials().Secrets().at(Constants::web_login_Pass), "s3cret+pass");

    // The next visit finds both filled in.
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_WebLogin"));
    driver.StepFrames(2);
    EXPECT_EQ(Field(Web + "/IF_EmailId")->GetText(), "ann@example.com");
    EXPECT_EQ(Field(Web + "/IF_Password")->GetText(), "s3cret+pass");
    // One star for each of the 11 characters. GetText gives the real text even while it is masked;
    // the toggle below changes what is displayed.
    EXPECT_EQ(Field(Web + "/IF_Password")->DisplayText(), "***********");
    EXPECT_TRUE(ToggleAt(Web + "/Toggle_RememberMe")->IsOn());
    ToggleAt(Web + "/Toggle_SeeUnseePassword")->SetIsOn(true);
    EXPECT_EQ(Field(Web + "/IF_Password")->DisplayText(), "s3cret+pass");

    // The same login with the box off has to remove what the first one stored, not merely skip
    // storing.
    signIn(false);
    EXPECT_EQ(driver.Settings().GetString(Constants::web_login_Id), "");
    EXPECT_EQ(driver.Credentials().Secrets().count(Constants::web_login_Pass), 0u);
    // Looks through every stored key, so a copy under an unexpected name is found too. Searching
    // for "s3cret" alone also catches a form-encoded copy, in which the "+" would have changed.
    for (const std::string& key : driver.Settings().Keys()) {
        EXPECT_EQ(driver.Settings().GetString(key).find("s3cret"), std::string::npos) << key;
    }
    EXPECT_FALSE(log.Contains("s3cret"));
}

TEST_F(WebAccountTest, AFailedWebLoginRemembersNothingNotEvenWhenAGuestSignInSucceedsAfterIt) {
    OpenLoginPanel();
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_WebLogin"));
    Field(Web + "/IF_EmailId")->SetText("ann@example.com");
    Field(Web + "/IF_Password")->SetText("wrong-pass");
    // Asks for the login to be remembered, which must wait for a successful answer.
    ToggleAt(Web + "/Toggle_RememberMe")->SetIsOn(true);
    ASSERT_TRUE(driver.Click(Web + "/ButtonLogin"));
    driver.StepFrames(2);
    // No user can be read from this, so the sign-in fails after the password was sent.
    Answer("CreateProfile", "[CreateProfile]");
    EXPECT_EQ(AlertText(), "Login Failed!");
    ASSERT_TRUE(driver.Click("Canvas/AlertDialog/Panel/ButtonOk"));
    ASSERT_TRUE(driver.Click(Web + "/ButtonClose"));
    // The guest succeeds in the same process; a login still waiting to be remembered from the
    // failed attempt would be stored at this point.
    ASSERT_TRUE(driver.Click("Canvas/LoginScreen/Btn_LoginWithGuest"));
    driver.StepFrames(2);
    Answer("CreateProfile", ActiveUser);
    EXPECT_EQ(ActiveScene(), "Lobby");
    EXPECT_FALSE(driver.Settings().HasKey(Constants::web_login_Id));
    EXPECT_TRUE(driver.Credentials().Secrets().empty());
}

TEST(EmailPatternsTest, TheTwoPatternsAsTheyStand) {
    struct Case {
        const char* email;
        bool loginScreen;
        bool webLogin;
    };
    // The two differ on three rows: a capital letter and a numeric host pass only the login
    // screen's pattern, and a non-ASCII letter in the host (the bytes c3 a4, "ä" in UTF-8) passes
    // only the web login's.
    const Case cases[] = {
        {"ann@example.com", true, true},
        {"Ann@example.com", true, false},
        {"ann.lee@mail.example.co", true, true},
        {"ann@192.168.1.20", true, false},
        {"ann@example", false, false},
        {"", false, false},
        {"ann@ex\xc3\xa4mple.com", false, true},
        {"a b@example.com", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(EmailPatterns::MatchesEmailPattern(c.email), c.loginScreen);
        EXPECT_EQ(EmailPatterns::MatchesMailValidator(c.email), c.webLogin);
    }
    EXPECT_EQ(EmailPatterns::ToRe2(R"([\u00A0-\uD7FF]\\u)"), R"([\x{00A0}-\x{D7FF}]\\u)");
}
}  // namespace
