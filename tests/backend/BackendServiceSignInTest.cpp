// Signing in ("CreateProfile") in each of the client's forms, the password reset and the sign-up
// benefit, read back with the client's own records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "net/WebRpcConstants.h"
#include "tests/backend/BackendServiceTestBed.h"
#include "tests/support/LogCapture.h"

namespace {
using Map = std::map<std::string, std::string>;
using UserPojo = JsonUtils::UserPojo;
// Second argument of BackendServiceTestBed::Read: true for an answer that is a one-element array,
// as the one to "CreateProfile" is, false for an answer read as it stands.
constexpr bool Trimmed = true;
constexpr bool Whole = false;
constexpr const char* kCreateProfile = WebRpcConstants::CREATE_PROFILE;

// Confirms exactly one token and answers with a fixed identity. The Facebook test sends a map with
// another id, name and address, so the resulting record shows which of the two sources was used.
class FakeFacebook : public FacebookTokenChecker {
public:
    std::optional<Identity> Check(std::string_view token) const override {
        if (token != "good-token") return std::nullopt;
        return Identity{"10001", "Ada Lovelace", "ada@example.com", "https://graph.example.com/ada.jpg"};
    }
};

// Binary mode keeps the bytes as they are on disk, which matters because the files searched
// include a database. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Googletest builds a new fixture for each test, so accounts, mails and the clock's time never
// carry over from one test to the next.
struct BackendServiceSignInTest : ::testing::Test {
    // The test bed's constructor can only record a failure and leave the service null. A fatal
    // assertion in SetUp makes googletest skip the test body, so the bodies use bed.service
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(bed.service); }

    // The client's reading of a "CreateProfile" answer.
    UserPojo Profile(const BackendAnswer& answer) {
        // Refusals are read here as well as successes, since both carry a user record. An answer
        // that does not parse is recorded as a failure with its raw text, and a default record is
        // returned so that the caller's comparisons can still run.
        std::optional<UserPojo> user = BackendServiceTestBed::Read<UserPojo>(answer, Trimmed);
        EXPECT_TRUE(user) << answer.Answer;
        return user.value_or(UserPojo{});
    }

    BackendServiceTestBed bed;
};
}  // namespace

// Signs in twice from one device and once from another: the device id alone decides which account
// is opened, while the session key is new each time.
TEST_F(BackendServiceSignInTest, AGuestSignsInByDeviceAndEachSignInGetsAFreshKey) {
    // No caller is passed, because nobody has an account before this call is answered.
    const BackendAnswer answer = bed.Call(kCreateProfile, BackendServiceTestBed::GuestMap("phone-1"), std::nullopt);
    ASSERT_EQ(answer.ReturnCode, 0);
    EXPECT_EQ(answer.Answer.front(), '[') << "a one-element array, no blanks around it";
    const UserPojo user = Profile(answer);
    EXPECT_TRUE(user.IsActive);
    EXPECT_EQ(user.Method, kCreateProfile);
    EXPECT_EQ(user.Name, "Guest");
    EXPECT_EQ(user.IsGuest, "1");
    EXPECT_EQ(user.Points, "10000");
    EXPECT_EQ(user.CashPoints, Decimal(500));
    // With value_or a missing key or player id counts as length 0 and fails the comparison;
    // dereferencing an empty optional would be undefined behaviour.
    EXPECT_EQ(user.SessionKey.value_or("").size(), 64u);
    EXPECT_EQ(user.PlayerId.value_or("").size(), 8u);
    EXPECT_FALSE(user.Facebookstatus);
    // A guest's device id is its credential; the client publishes its record to the table.
    EXPECT_FALSE(user.DeviceId);
    // The raw text is searched too, because the parsed record would not show an id that slipped
    // into some other field.
    EXPECT_EQ(answer.Answer.find("phone-1"), std::string::npos);

    // The same device id must find the existing account: same user id and still 10000 points,
    // where a second grant would make 20000.
    const UserPojo again = Profile(bed.Call(kCreateProfile, BackendServiceTestBed::GuestMap("phone-1"), std::nullopt));
    EXPECT_EQ(again.UserId, user.UserId);
    EXPECT_NE(again.SessionKey, user.SessionKey);
    EXPECT_EQ(again.Points, "10000") << "no second sign-up grant";
    EXPECT_NE(Profile(bed.Call(kCreateProfile, BackendServiceTestBed::GuestMap("phone-2"), std::nullopt)).UserId,
              user.UserId);
}

// Follows one account from registration to play: the registration gives an inactive record and a
// mail, the right password alone is still refused, and only after the pass from the mail is
// redeemed and the address marked does the same login map succeed.
TEST_F(BackendServiceSignInTest, ARegistrationIsConfirmedByTheMailedLinkBeforeItMayPlay) {
    // Has to exist before the first call, or the lines logged during the registration would escape
    // the password search at the end.
    LogCapture log;
    const std::string password = "correct horse 42";
    // The address is sent in mixed case; the record, the message and the mail below must all show
    // it in lower case.
    const UserPojo registered = Profile(bed.Call(
        kCreateProfile, BackendServiceTestBed::WebMap("USERID", "Ada@Example.com", password, "Ada"), std::nullopt));
    EXPECT_FALSE(registered.IsActive);
    // This flag separates an unconfirmed address from a plain refusal: it is false here and stays
    // true for the refused sign-ins in the next test.
    EXPECT_FALSE(registered.IsEmailVerified) << "the login screen offers to send the link again";
    EXPECT_EQ(registered.Email, "ada@example.com");
    EXPECT_FALSE(registered.SessionKey);
    EXPECT_NE(registered.LogoutMsg.value_or("").find("ada@example.com"), std::string::npos);

    const std::vector<std::string> mails = bed.Mails();
    ASSERT_EQ(mails.size(), 1u);
    // The line breaks on both sides make this match a whole header line, not an address that
    // merely begins the same way or stands in the body.
    EXPECT_NE(mails[0].find("\r\nTo: ada@example.com\r\n"), std::string::npos);
    EXPECT_NE(mails[0].find("Subject: Confirm your e-mail address"), std::string::npos);
    // LinkValue gives an empty string when the mail holds no such link, so the length check below
    // also catches a missing link.
    const std::string pass = BackendServiceTestBed::LinkValue(mails[0], BackendService::VerifyEmailPath);
    ASSERT_EQ(pass.size(), 64u);

    const Map login = BackendServiceTestBed::WebMap("LOGIN", "ada@example.com", password);
    EXPECT_FALSE(Profile(bed.Call(kCreateProfile, login, std::nullopt)).IsActive) << "not confirmed yet";
    // Confirms the address directly through the service's own objects: redeeming the pass yields
    // the account id, and that id is then marked as verified. Both steps are fatal assertions
    // because the id is dereferenced afterwards.
    const std::optional<int64_t> confirmed = bed.service->Passes().Redeem(pass, OneTimePasses::Purpose::SignIn);
    ASSERT_TRUE(confirmed);
    ASSERT_TRUE(bed.service->AccountStore().MarkEmailVerified(*confirmed));
    const UserPojo user = Profile(bed.Call(kCreateProfile, login, std::nullopt));
    EXPECT_TRUE(user.IsActive);
    EXPECT_EQ(user.IsGuest, "0");
    EXPECT_EQ(user.Points, "20000");
    // The pass must have led to the very account that this address and password open.
    EXPECT_EQ(user.UserId, std::to_string(*confirmed));

    // The password is in no log line, no mail and no file of the back end.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
    // The database lies in this folder, so a password stored in plain text in a column would turn
    // up in the raw bytes. Directories are skipped, as only regular files can be read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bed.dir.Path())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(ReadAll(entry.path()).find(password), std::string::npos) << entry.path();
    }
}

// Sends one faulty sign-in after another and expects a readable record with the reason for each.
// The number of accounts before and after shows that none of them created anything.
TEST_F(BackendServiceSignInTest, RefusedSignInsSayWhyOnTheLoginScreenAndChangeNothing) {
    // The account that the wrong-password and taken-address cases run against. Its address is
    // never confirmed, so the wrong-password case also shows that this state is not told to
    // someone without the password.
    Profile(bed.Call(kCreateProfile, BackendServiceTestBed::WebMap("USERID", "ada@example.com", "secret-1", "Ada"),
                     std::nullopt));
    // Counted after the registration, so Ada's account is included. A failed query gives -1, which
    // no real count can equal, so the comparison at the end would fail. The lambda's scope ends
    // the statement before the calls that follow.
    const int64_t accounts = [&] {
        SqlStatement count = bed.service->Database().Prepare("SELECT COUNT(*) FROM accounts");
        return count.Next() == SqlStatement::Step::Row ? count.Integer(0) : -1;
    }();

    // Carries no token, and this test sets no checker, so the expected refusal is the one for a
    // server without Facebook sign-in.
    Map facebook{{"Name", "Ada Lovelace"},     {"IsGuest", "0"},
                 {"Email", "ada@example.com"}, {"Pic", ""},
                 {"DeviceId", "phone-1"},      {"DeviceType", "Android"},
                 {"FacebookId", "10001"},      {"DeviceToken", ""}};
    // From here each guest variant differs from a valid guest map in a single point, so the
    // refusal can only come from that point.
    Map guestWithEmail = BackendServiceTestBed::GuestMap("phone-1");
    guestWithEmail["Email"] = "ada@example.com";
    Map extra = BackendServiceTestBed::GuestMap("phone-1");
    extra["Points"] = "100000";
    Map missing = BackendServiceTestBed::GuestMap("phone-1");
    missing.erase("DeviceId");
    // One byte over the limit of 128 that the expected message names.
    Map overlong = BackendServiceTestBed::GuestMap(std::string(129, 'd'));
    Map control = BackendServiceTestBed::GuestMap("phone\n1");
    // The client picks the handler for an answer by the call names found in its text, so a
    // player's name holding "getbonustime" could send a later answer to the wrong handler. The
    // device token and address cases test the same rule on other fields.
    Map reserved = BackendServiceTestBed::WebMap("USERID", "bob@example.com", "secret-1", "My getbonustime");
    Map reservedToken = BackendServiceTestBed::GuestMap("phone-1");
    reservedToken["DeviceToken"] = "token-getlobbyname";

    // Each row holds a label for failure messages, the map to send, and the return code and
    // message expected. A wrong password and an unknown address share code and message, so the
    // answer does not reveal which addresses have accounts.
    const struct {
        const char* what;
        Map map;
        int code;
        const char* message;
    } cases[] = {
        {"a wrong password", BackendServiceTestBed::WebMap("LOGIN", "ada@example.com", "secret-2"), 403,
         "Wrong e-mail address or password."},
        {"an unknown address", BackendServiceTestBed::WebMap("LOGIN", "nobody@example.com", "secret-1"), 403,
         "Wrong e-mail address or password."},
        {"a taken address", BackendServiceTestBed::WebMap("USERID", "ADA@example.com", "secret-1", "Ada"), 400,
         "An account with this e-mail address already exists."},
        {"a short password", BackendServiceTestBed::WebMap("USERID", "bob@example.com", "12345", "Bob"), 400,
         "The password must have 6 to 128 characters."},
        {"a name with a call's name", reserved, 400, "This name is not allowed, please choose another."},
        {"a device token with a call's name", reservedToken, 400, "This device cannot be identified."},
        {"an address with a call's name",
         BackendServiceTestBed::WebMap("USERID", "getlobbyname@example.com", "secret-1", "Bob"), 400,
         "Please enter a valid e-mail address."},
        {"Facebook without a checker", facebook, 403, "Facebook sign-in is not available on this server."},
        {"a guest with an address", guestWithEmail, 400, "the parameter \"Email\" must be empty"},
        {"an extra parameter", extra, 400, "the parameter \"Points\" is not taken by this call"},
        {"a missing parameter", missing, 400, "the parameter \"DeviceId\" is missing"},
        {"an overlong device id", overlong, 400, "the parameter \"DeviceId\" is longer than 128 bytes"},
        {"a control character", control, 400, "the parameter \"DeviceId\" is not plain text"},
        {"an unknown action", BackendServiceTestBed::WebMap("SIGNUP", "bob@example.com", "secret-1"), 400,
         "The parameter \"Action\" must be LOGIN or USERID."},
        {"no kind", Map{{"Name", "Guest"}}, 400, "The parameter \"IsGuest\" must be 0 or 1."},
    };
    for (const auto& c : cases) {
        const BackendAnswer answer = bed.Call(kCreateProfile, c.map, std::nullopt);
        EXPECT_EQ(answer.ReturnCode, c.code) << c.what;
        const UserPojo user = Profile(answer);
        EXPECT_FALSE(user.IsActive) << c.what;
        // False would make the login screen offer to send the confirmation link again, which helps
        // only with an unconfirmed registration.
        EXPECT_TRUE(user.IsEmailVerified) << c.what << ": no resend button for a refusal";
        EXPECT_EQ(user.LogoutMsg, c.message) << c.what;
        EXPECT_FALSE(user.SessionKey) << c.what;
    }
    // An equal count means that no refused row left an account behind, not even those refused for
    // a single bad field.
    SqlStatement count = bed.service->Database().Prepare("SELECT COUNT(*) FROM accounts");
    ASSERT_EQ(count.Next(), SqlStatement::Step::Row);
    EXPECT_EQ(count.Integer(0), accounts);

    // The e-mail pass start-up sends an empty map that nobody waits for: nothing to route.
    const BackendAnswer empty = bed.Call(kCreateProfile, {}, std::nullopt);
    // Here the answer has no text at all, unlike the refusals above, which carry a record. The
    // test bed still adds its caller parameter, so a map holding nothing but that counts as empty.
    EXPECT_EQ(empty.ReturnCode, 400);
    EXPECT_EQ(empty.Answer, "");
}

// Sends the same map without and then with a token, so the token alone makes the difference
// between refusal and sign-in.
TEST_F(BackendServiceSignInTest, FacebookSignsInOnlyWithATokenTheCheckerConfirms) {
    FakeFacebook checker;
    // The checker is a local object passed by address, so the calls that may use it have to stay
    // within this test body.
    bed.service->SetFacebookChecker(&checker);
    // Name, address and id all differ from what FakeFacebook returns; if the service took them
    // from the map, the comparisons below would show it.
    Map facebook{{"Name", "Someone Else"},      {"IsGuest", "0"},
                 {"Email", "else@example.com"}, {"Pic", ""},
                 {"DeviceId", "phone-1"},       {"DeviceType", "Android"},
                 {"FacebookId", "99999"},       {"DeviceToken", ""}};
    EXPECT_EQ(Profile(bed.Call(kCreateProfile, facebook, std::nullopt)).LogoutMsg,
              "Facebook did not confirm this sign-in.")
        << "a bare Facebook id proves nothing";
    facebook[BackendService::FacebookTokenParameter] = "good-token";
    const UserPojo user = Profile(bed.Call(kCreateProfile, facebook, std::nullopt));
    EXPECT_TRUE(user.IsActive);
    EXPECT_EQ(user.FacebookId, "10001") << "the identity is the checker's, not the map's";
    EXPECT_EQ(user.Email, "ada@example.com");
    EXPECT_EQ(user.Name, "Ada Lovelace");
    // The Facebook grant, twice the 10000 of a guest.
    EXPECT_EQ(user.Points, "20000");
}

// Compares the answers for an unknown and a known address, then exhausts the hourly limit. In both
// cases only the outbox shows whether a mail went out.
TEST_F(BackendServiceSignInTest, APasswordResetMailsALinkOnlyToAnAccountAndSaysTheSameEitherWay) {
    Profile(bed.Call(kCreateProfile, BackendServiceTestBed::WebMap("USERID", "ada@example.com", "secret-1", "Ada"),
                     std::nullopt));
    // The registration has already put its confirmation mail in the outbox, so the checks below
    // count from here and not from zero.
    const size_t before = bed.Mails().size();
    // Sends one request and returns the parsed answer; an unreadable one is recorded as a failure
    // and replaced by a default record.
    const auto reset = [&](const std::string& email) {
        const BackendAnswer answer = bed.Call(WebRpcConstants::FORGET_PASSWORD, {{"Email", email}}, std::nullopt);
        std::optional<JsonUtils::UserPasswordForgetResponse> result =
            BackendServiceTestBed::Read<JsonUtils::UserPasswordForgetResponse>(answer, Whole);
        EXPECT_TRUE(result) << answer.Answer;
        return result.value_or(JsonUtils::UserPasswordForgetResponse{});
    };
    const JsonUtils::UserPasswordForgetResponse unknown = reset("nobody@example.com");
    EXPECT_TRUE(unknown.IsStatus);
    EXPECT_EQ(bed.Mails().size(), before);
    // Written in capitals to show that the account is found whatever the case of the address.
    const JsonUtils::UserPasswordForgetResponse known = reset("ADA@example.com");
    EXPECT_TRUE(known.IsStatus);
    EXPECT_EQ(known.Msg, unknown.Msg);
    EXPECT_EQ(known.Method, WebRpcConstants::FORGET_PASSWORD);
    ASSERT_EQ(bed.Mails().size(), before + 1);
    // The outbox also holds the registration mail, so the reset mail is picked by its text and not
    // by its position. If none matches, the string stays empty, no pass is found in it and
    // redeeming fails.
    std::string mail;
    for (const std::string& candidate : bed.Mails()) {
        if (candidate.find("Choose a new password") != std::string::npos) mail = candidate;
    }
    const std::string pass = BackendServiceTestBed::LinkValue(mail, BackendService::ResetPasswordPath);
    EXPECT_TRUE(bed.service->Passes().Redeem(pass, OneTimePasses::Purpose::ResetPassword));

    // Three mails an hour at most; the answer does not tell.
    reset("ada@example.com");
    reset("ada@example.com");
    // The fourth request within the hour: the known address above used the first mail and the two
    // calls before this one the second and third. It still reports success, but the outbox stays
    // at before + 3.
    EXPECT_TRUE(reset("ada@example.com").IsStatus);
    EXPECT_EQ(bed.Mails().size(), before + 3);
    // The manual clock has not moved since the first reset, so 3601 seconds put all three mails
    // just over an hour back and the next request is mailed again.
    bed.clock.Advance(60 * 60 + 1);
    reset("ada@example.com");
    EXPECT_EQ(bed.Mails().size(), before + 4);

    // A malformed address may be refused openly, since that says nothing about which accounts
    // exist.
    const JsonUtils::UserPasswordForgetResponse invalid = reset("not an address");
    EXPECT_FALSE(invalid.IsStatus);
    EXPECT_EQ(invalid.Msg, "Please enter a valid e-mail address.");
}

// The amounts shown before sign-in must be those really paid: 20000 and 10000 are the balances the
// sign-in tests above find on new accounts.
TEST_F(BackendServiceSignInTest, TheSignUpBenefitIsTheFacebookGrant) {
    const BackendAnswer answer = bed.Call(WebRpcConstants::DEFAULT_USER_DATA, {{"DeviceType", ""}}, std::nullopt);
    ASSERT_EQ(answer.ReturnCode, 0);
    const auto common = BackendServiceTestBed::Read<JsonUtils::CommonUserDataPojo>(answer, Whole);
    // The && keeps an empty optional from being dereferenced, and the fatal check guards the index
    // 0 used below.
    ASSERT_TRUE(common && common->signupbenefit.size() == 1) << answer.Answer;
    EXPECT_EQ(common->signupbenefit[0].FacebookPoint, "20000");
    EXPECT_EQ(common->signupbenefit[0].GuestPoint, "10000");
    EXPECT_EQ(common->signupbenefit[0].CurrentVersion, "1.0.0");
    EXPECT_EQ(common->signupbenefit[0].Method, WebRpcConstants::DEFAULT_USER_DATA);

    // An empty device type is accepted above, but one that is not known is refused.
    const BackendAnswer refused =
        bed.Call(WebRpcConstants::DEFAULT_USER_DATA, {{"DeviceType", "Toaster"}}, std::nullopt);
    EXPECT_EQ(refused.ReturnCode, 400);
    EXPECT_EQ(refused.Answer.find(WebRpcConstants::DEFAULT_USER_DATA), std::string::npos)
        << "names no call, so the login screen asks again later";
}

TEST_F(BackendServiceSignInTest, CallsTheClientNeverSendsAreUnknown) {
    // The caller is a signed-in guest naming its own account, so the 404 is due to the call itself
    // and not to a missing sign-in.
    const UserPojo user = bed.SignInGuest();
    const BackendAnswer answer =
        bed.Call(WebRpcConstants::UPDATE_POINTS, {{"UserId", *user.UserId}, {"Points", "100000"}}, bed.IdOf(user));
    EXPECT_EQ(answer.ReturnCode, 404);
    EXPECT_EQ(answer.Answer, "");
    // Still the sign-up grant, read from the ledger itself and not from an answer.
    EXPECT_EQ(bed.service->Ledger().Balance(bed.IdOf(user), Currency::Fun), Decimal(10000));
}

// Opens its own service, because the test bed fixes the version setting that this test has to
// change.
TEST(BackendServiceAnswerTest, AnAnswerThatWouldNameAnEarlierCallIsNotSent) {
    // Player texts holding a call's name are refused when stored; an operator's setting is not
    // checked. The router tests "getlobbyname" before "defaultuserdata", so this version would
    // send the sign-up benefit to the play-now handler.
    ScopedTempDir dir;
    // Folder and clock are declared before the service, so they are destroyed after it: the
    // database is closed before its folder goes, and the clock outlives its user.
    ManualClock clock;
    BackendService::Settings settings;
    settings.CurrentVersion = "getlobbyname";
    BackendService::Opened opened = BackendService::Open(dir.File("backend.db"), settings, clock);
    ASSERT_TRUE(opened) << opened.Error();
    LogCapture log;
    const BackendAnswer answer = opened.Value()->Call(WebRpcConstants::DEFAULT_USER_DATA, {{"DeviceType", ""}});
    // The whole answer is withheld: the client gets a code and no text to route, and the operator
    // finds the reason in the log.
    EXPECT_EQ(answer.ReturnCode, 500);
    EXPECT_EQ(answer.Answer, "");
    EXPECT_TRUE(log.Contains("names another call", LogLevel::Error));
}
