// The ways into an account and what each gives: a fresh session key that ends the previous one,
// none for a blocked account or an unconfirmed e-mail address, one-time passes that work once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/backend/BackendTestBed.h"
#include "tests/support/LogCapture.h"

namespace {
const AccountSignIn::Device kPhone{"phone-1", "Android", "push-token"};

// Accepts a single token and answers with whatever identity holds at that moment, so a test can
// switch to another Facebook user between two sign-ins without installing a new checker.
class FakeFacebook : public FacebookTokenChecker {
public:
    std::optional<Identity> Check(std::string_view token) const override {
        // An empty optional means the token was not confirmed; the sign-in turns it into
        // FacebookRefused.
        if (token != "good-token") return std::nullopt;
        return identity;
    }
    Identity identity{"10001", "Ada Lovelace", "Ada@Example.com", "https://graph.example.com/ada.jpg"};
};

// Binary mode and stream buffer iterators keep blanks and zero bytes, which a search through
// database pages needs. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture for each TEST_F, so a clock that was moved or a Facebook checker
// that was set in one test is gone in the next.
class AccountSignInTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use the bed's
    // members without checking the store again.
    void SetUp() override { ASSERT_TRUE(bed.database); }

    // A registered and confirmed e-mail account.
    Account Confirmed(const std::string& email, const std::string& password) {
        Result<AccountSignIn::SignedIn, AccountError> registered = bed.signIn->Register("Ada", email, password, kPhone);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns an Account.
        EXPECT_TRUE(registered);
        std::optional<std::string> pass = bed.passes->Issue(registered->User.Id, OneTimePasses::Purpose::SignIn);
        EXPECT_TRUE(pass);
        // Signing in with the pass is what confirms the address. It also opens a session, which a
        // later Login in the test replaces.
        Result<AccountSignIn::SignedIn, AccountError> confirmed = bed.signIn->WithPass(*pass);
        EXPECT_TRUE(confirmed);
        // The record of the second sign-in is returned, since the first was read before the
        // confirmation and still has EmailVerified false.
        return confirmed->User;
    }

    BackendTestBed bed;
};
}  // namespace

TEST_F(AccountSignInTest, AGuestIsItsDeviceAndEachSignInEndsTheSessionBefore) {
    Result<AccountSignIn::SignedIn, AccountError> first = bed.signIn->Guest("Guest", kPhone);
    ASSERT_TRUE(first) << AccountErrorText(first.Error());
    EXPECT_TRUE(first->Created);
    EXPECT_EQ(first->User.Type, Account::Kind::Guest);
    EXPECT_EQ(first->User.Nickname, "Guest");
    EXPECT_EQ(first->User.PlayerId.size(), Accounts::PlayerIdLength);
    // Two characters for each byte of the key, as in hex text.
    EXPECT_EQ(first->SessionKey.size(), 2 * SessionKeys::KeyBytes);
    EXPECT_EQ(bed.ledger->Balance(first->User.Id, Currency::Fun), Decimal(10000)) << "the guest's sign-up chips";
    EXPECT_EQ(bed.ledger->Balance(first->User.Id, Currency::Cash), Decimal(500));

    // The same device id with another push token: the id alone picks the account, and the token
    // stored on it is brought up to date.
    Result<AccountSignIn::SignedIn, AccountError> again = bed.signIn->Guest("Guest", {"phone-1", "Android", "new"});
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->Created);
    EXPECT_EQ(again->User.Id, first->User.Id);
    EXPECT_EQ(again->User.DeviceToken, "new");
    EXPECT_NE(again->SessionKey, first->SessionKey);
    // An account has one current key, so the second sign-in makes the first key worthless without
    // any sign-out.
    EXPECT_FALSE(bed.sessions->IsCurrent(first->User.Id, first->SessionKey)) << "signed in elsewhere";
    EXPECT_TRUE(bed.sessions->IsCurrent(first->User.Id, again->SessionKey));
    EXPECT_FALSE(bed.sessions->IsCurrent(first->User.Id + 1, again->SessionKey)) << "another account's key";
    // The chips belong to creating the account, not to signing in; a second grant would show here
    // as 20000.
    EXPECT_EQ(bed.ledger->Balance(first->User.Id, Currency::Fun), Decimal(10000)) << "no second grant";

    // An empty push token is fine, while an empty device id is refused in the next test.
    Result<AccountSignIn::SignedIn, AccountError> otherPhone = bed.signIn->Guest("Guest", {"phone-2", "Android", ""});
    ASSERT_TRUE(otherPhone);
    EXPECT_NE(otherPhone->User.Id, first->User.Id);
    EXPECT_NE(otherPhone->User.PlayerId, first->User.PlayerId);
}

TEST_F(AccountSignInTest, BadDeviceDetailsCreateNothing) {
    // Each row has one bad field: an empty id, an id of blanks, an id of 129 characters, a tab in
    // the id, a type of 33 characters, and a push token with the byte 0xff, which never occurs in
    // UTF-8.
    const AccountSignIn::Device devices[] = {
        {"", "Android", ""}, {"   ", "Android", ""}, {std::string(129, 'd'), "Android", ""},
        {"tab\there", "Android", ""}, {"phone", std::string(33, 't'), ""}, {"phone", "Android", "\xff"},
    };
    for (const auto& device : devices) {
        SCOPED_TRACE(device.Id + " / " + device.Type);
        Result<AccountSignIn::SignedIn, AccountError> refused = bed.signIn->Guest("Guest", device);
        // ASSERT, because Error() may be read only from a refused result.
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Error(), AccountError::InvalidDevice);
    }
    EXPECT_EQ(bed.QueryNumber("SELECT COUNT(*) FROM accounts"), 0);
}

TEST_F(AccountSignInTest, AnEmailAccountPlaysOnceItsMailedPassConfirmedTheAddress) {
    // The blanks around the name and the capitals in the address are there for the checks below:
    // the name is trimmed and the address put in lower case before they are stored.
    Result<AccountSignIn::SignedIn, AccountError> registered =
        bed.signIn->Register(" Ada ", "Ada@Example.com", "correct horse", kPhone);
    ASSERT_TRUE(registered) << AccountErrorText(registered.Error());
    EXPECT_EQ(registered->User.Email, "ada@example.com");
    EXPECT_EQ(registered->User.Name, "Ada");
    EXPECT_FALSE(registered->User.EmailVerified);
    EXPECT_TRUE(registered->SessionKey.empty()) << "no key before the address is confirmed";

    // The right password for an unconfirmed address is a success without a key, not an error. A
    // caller has to look at SessionKey to know whether the player may play.
    Result<AccountSignIn::SignedIn, AccountError> early = bed.signIn->Login("ada@example.com", "correct horse", kPhone);
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->SessionKey.empty());

    const std::optional<std::string> pass = bed.passes->Issue(registered->User.Id, OneTimePasses::Purpose::SignIn);
    ASSERT_TRUE(pass);
    Result<AccountSignIn::SignedIn, AccountError> linked = bed.signIn->WithPass(*pass);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->User.EmailVerified);
    EXPECT_FALSE(linked->SessionKey.empty());
    // The first use spent the pass, so the same text is now refused like one that was never
    // issued.
    Result<AccountSignIn::SignedIn, AccountError> replayed = bed.signIn->WithPass(*pass);
    ASSERT_FALSE(replayed);
    EXPECT_EQ(replayed.Error(), AccountError::PassNotValid);

    Result<AccountSignIn::SignedIn, AccountError> login = bed.signIn->Login("ADA@example.com", "correct horse", kPhone);
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->SessionKey.empty());
    // Every way in shares the account's one current key: the password sign-in ends the session
    // that the mailed pass opened.
    EXPECT_FALSE(bed.sessions->IsCurrent(login->User.Id, linked->SessionKey));
}

TEST_F(AccountSignInTest, WrongPasswordsAndUnknownAddressesAnswerAlike) {
    Confirmed("ada@example.com", "correct horse");
    // In order: a wrong password, an unknown address, an empty password, a malformed address and a
    // password of 129 characters. They share one error, so the answer does not tell whether an
    // address has an account. The temporary vector lives until the loop ends, which keeps the
    // bound references valid.
    for (const auto& [email, password] : std::vector<std::pair<std::string, std::string>>{
             {"ada@example.com", "wrong horse"}, {"bob@example.com", "correct horse"}, {"ada@example.com", ""},
             {"not an address", "correct horse"}, {"ada@example.com", std::string(129, 'p')}}) {
        SCOPED_TRACE(email + " / " + password);
        Result<AccountSignIn::SignedIn, AccountError> refused = bed.signIn->Login(email, password, kPhone);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Error(), AccountError::WrongEmailOrPassword);
    }
}

TEST_F(AccountSignInTest, RegistrationRefusesWhatItCannotStore) {
    // The account that the first row collides with, and the one row the final count expects.
    Confirmed("ada@example.com", "correct horse");
    const struct {
        std::string name, email, password;
        AccountError expected;
    } cases[] = {
        {"Ada", "ADA@example.com", "another one", AccountError::EmailTaken},
        {"Ada", "ada@", "correct horse", AccountError::InvalidEmail},
        {"Ada", "a da@example.com", "correct horse", AccountError::InvalidEmail},
        {"Ada", "ada@example..com", "correct horse", AccountError::InvalidEmail},
        {"Ada", "bob@example.com", "short", AccountError::InvalidPassword},
        {"", "bob@example.com", "correct horse", AccountError::InvalidName},
        {"getBonusTime fan", "bob@example.com", "correct horse", AccountError::ReservedName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.email);
        Result<AccountSignIn::SignedIn, AccountError> refused = bed.signIn->Register(c.name, c.email, c.password, kPhone);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.Error(), c.expected);
    }
    EXPECT_EQ(bed.QueryNumber("SELECT COUNT(*) FROM accounts"), 1);
}

TEST_F(AccountSignInTest, NoSecretIsStoredOrLoggedInTheClear) {
    // Set up before the first secret is used, so that the lines logged during registration are
    // searched too.
    LogCapture log;
    const std::string password = "Pa55word-that-is-secret";
    Account account = Confirmed("ada@example.com", password);
    Result<AccountSignIn::SignedIn, AccountError> login = bed.signIn->Login("ada@example.com", password, kPhone);
    ASSERT_TRUE(login);
    // This pass is left unspent, so the store still has a record of it when the files are read.
    const std::optional<std::string> pass = bed.passes->Issue(account.Id, OneTimePasses::Purpose::ResetPassword);
    ASSERT_TRUE(pass);
    // A failed sign-in is a likely place to log its input. The wrong password begins with the
    // right one, so the search for the right one finds either.
    EXPECT_FALSE(bed.signIn->Login("ada@example.com", password + "x", kPhone));

    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // "starts with" test.
    EXPECT_EQ(bed.QueryText("SELECT password_hash FROM accounts").rfind("$argon2id$", 0), 0u);
    // In WAL mode SQLite puts new writes in the -wal file until a checkpoint copies them over, so
    // the main file alone could miss the latest rows.
    const std::string files = ReadAll(bed.DatabasePath()) + ReadAll(bed.DatabasePath() + "-wal");
    for (const std::string& secret : {password, login->SessionKey, *pass}) {
        EXPECT_EQ(files.find(secret), std::string::npos) << "a secret is in the database file";
        for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(AccountSignInTest, TheProgramHashesAtTheInteractiveCost) {
    // Built without arguments instead of taking the bed's hasher, so the text below shows the
    // default cost.
    const std::optional<std::string> hash = PasswordHasher().Hash("correct horse");
    ASSERT_TRUE(hash);
    // In Argon2's encoded form v=19 is version 1.3, m is the memory in KiB (65536 KiB are 64 MiB)
    // and t the number of passes. The pattern stops at the comma, so the parallelism after it is
    // left open.
    EXPECT_EQ(hash->rfind("$argon2id$v=19$m=65536,t=2,", 0), 0u) << *hash;
    // The encoded text carries its own cost and salt, so Verify needs no matching settings.
    EXPECT_TRUE(bed.hasher.Verify(*hash, "correct horse")) << "any hasher checks any cost";
    // Unlike a name, a password is not trimmed: a blank at its end makes it another password.
    EXPECT_FALSE(bed.hasher.Verify(*hash, "correct horse "));
}

TEST_F(AccountSignInTest, PassesAreSpentOnceForTheirPurposeAndExpire) {
    const Account account = Confirmed("ada@example.com", "correct horse");
    // Both passes are live at once: issuing the sign-in pass does not cancel the reset pass, which
    // still works further down.
    const std::optional<std::string> reset = bed.passes->Issue(account.Id, OneTimePasses::Purpose::ResetPassword);
    const std::optional<std::string> signIn = bed.passes->Issue(account.Id, OneTimePasses::Purpose::SignIn);
    ASSERT_TRUE(reset && signIn);
    // The wrong use must not spend the pass either, since the same text has to reset the password
    // below.
    EXPECT_FALSE(bed.signIn->WithPass(*reset)) << "a reset pass does not sign in";
    EXPECT_FALSE(bed.signIn->ResetPassword(*signIn, "new password")) << "a sign-in pass does not reset";
    EXPECT_FALSE(bed.signIn->ResetPassword(*reset, "short")) << "refused before the pass is spent";

    Result<AccountSignIn::SignedIn, AccountError> before = bed.signIn->Login("ada@example.com", "correct horse", kPhone);
    ASSERT_TRUE(before);
    ASSERT_TRUE(bed.signIn->ResetPassword(*reset, "new password"));
    EXPECT_FALSE(bed.sessions->IsCurrent(account.Id, before->SessionKey)) << "the reset ends the session";
    EXPECT_FALSE(bed.signIn->Login("ada@example.com", "correct horse", kPhone));
    EXPECT_TRUE(bed.signIn->Login("ada@example.com", "new password", kPhone));
    // The new password is long enough, so only the spent pass can be the reason for this refusal.
    EXPECT_FALSE(bed.signIn->ResetPassword(*reset, "third password"));

    // With a lifetime of L seconds, late is issued at 0 and onTime at L - 1, and both are tried at
    // L. Then late is exactly L old and already expired, while onTime is one second old: a pass is
    // valid for less than L seconds, not up to and including L.
    const std::optional<std::string> late = bed.passes->Issue(account.Id, OneTimePasses::Purpose::SignIn);
    bed.clock.Advance(OneTimePasses::SignInLifetimeSeconds - 1);
    const std::optional<std::string> onTime = bed.passes->Issue(account.Id, OneTimePasses::Purpose::SignIn);
    bed.clock.Advance(1);
    EXPECT_FALSE(bed.signIn->WithPass(*late)) << "expired";
    EXPECT_TRUE(bed.signIn->WithPass(*onTime));
    EXPECT_FALSE(bed.signIn->WithPass("")) << "no pass";
    EXPECT_FALSE(bed.signIn->WithPass(std::string(65, 'a')));
}

TEST_F(AccountSignInTest, ABlockedAccountIsToldWhyAndGetsNoKeyUntilUnblocked) {
    Result<AccountSignIn::SignedIn, AccountError> guest = bed.signIn->Guest("Guest", kPhone);
    ASSERT_TRUE(guest);
    ASSERT_TRUE(bed.accounts->SetBlocked(guest->User.Id, true, "Blocked for cheating."));
    EXPECT_FALSE(bed.sessions->IsCurrent(guest->User.Id, guest->SessionKey)) << "blocking ends the session";

    // Signing in to a blocked account succeeds as a call, so that the record can bring the block
    // message to the player; the empty key is what keeps the player out.
    Result<AccountSignIn::SignedIn, AccountError> blocked = bed.signIn->Guest("Guest", kPhone);
    ASSERT_TRUE(blocked);
    EXPECT_TRUE(blocked->User.Blocked);
    EXPECT_EQ(blocked->User.BlockMessage, "Blocked for cheating.");
    EXPECT_TRUE(blocked->SessionKey.empty());
    // The session store itself refuses, so a way in that forgot to look at Blocked would still get
    // no key.
    EXPECT_FALSE(bed.sessions->Issue(guest->User.Id)) << "no key for a blocked account by any way";

    // The account exists and is blocked already, so only the 201 characters of the message can be
    // at fault.
    Result<Account, AccountError> tooLong = bed.accounts->SetBlocked(guest->User.Id, true, std::string(201, 'm'));
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.Error(), AccountError::InvalidMessage);
    // Unblocking clears the old message and does not store the text given with it, as the empty
    // BlockMessage below shows.
    ASSERT_TRUE(bed.accounts->SetBlocked(guest->User.Id, false, "ignored"));
    Result<AccountSignIn::SignedIn, AccountError> back = bed.signIn->Guest("Guest", kPhone);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->User.Blocked);
    EXPECT_EQ(back->User.BlockMessage, "");
    EXPECT_FALSE(back->SessionKey.empty());
}

TEST_F(AccountSignInTest, FacebookSignInNeedsAConfiguredCheckerThatConfirmsTheToken) {
    // The token is the one the fake accepts later, so the missing checker is the only thing that
    // can fail here.
    Result<AccountSignIn::SignedIn, AccountError> unavailable = bed.signIn->Facebook("good-token", kPhone);
    ASSERT_FALSE(unavailable);
    EXPECT_EQ(unavailable.Error(), AccountError::FacebookUnavailable);
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(AccountErrorText(unavailable.Error()), "Facebook sign-in is not available on this server.");

    FakeFacebook facebook;
    // The sign-in goes on using this object, not a copy, so facebook has to stay alive for the
    // Facebook sign-ins below.
    bed.signIn->SetFacebookChecker(&facebook);
    // "10001" is the Facebook id of the very user the fake knows: knowing an id must not count as
    // holding a token.
    for (const char* token : {"10001", "", "bad-token"}) {
        Result<AccountSignIn::SignedIn, AccountError> refused = bed.signIn->Facebook(token, kPhone);
        ASSERT_FALSE(refused) << token;
        EXPECT_EQ(refused.Error(), AccountError::FacebookRefused);
    }
    EXPECT_EQ(bed.QueryNumber("SELECT COUNT(*) FROM accounts"), 0);

    Result<AccountSignIn::SignedIn, AccountError> first = bed.signIn->Facebook("good-token", kPhone);
    ASSERT_TRUE(first) << AccountErrorText(first.Error());
    EXPECT_TRUE(first->Created);
    EXPECT_EQ(first->User.Type, Account::Kind::Facebook);
    EXPECT_EQ(first->User.FacebookId, "10001");
    EXPECT_EQ(first->User.Nickname, "Ada Lovelace");
    EXPECT_EQ(first->User.Email, "ada@example.com");
    // No pass was needed: an address that comes with a confirmed token counts as confirmed.
    EXPECT_TRUE(first->User.EmailVerified);
    EXPECT_EQ(first->User.Picture, "https://graph.example.com/ada.jpg");
    EXPECT_FALSE(first->SessionKey.empty());
    EXPECT_EQ(bed.ledger->Balance(first->User.Id, Currency::Fun), Decimal(20000));

    // The Facebook id picks the account here, not the device, so another device reaches the same
    // account and is stored as its latest one.
    Result<AccountSignIn::SignedIn, AccountError> again = bed.signIn->Facebook("good-token", {"tablet", "iOS", ""});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->User.Id, first->User.Id);
    EXPECT_EQ(again->User.DeviceId, "tablet");
    EXPECT_TRUE(bed.signIn->Register("Ada", "ada@example.com", "correct horse", kPhone))
        << "an e-mail account of the same address is another account";

    // The same token now answers with another user. The new id makes a new account, and each of
    // the other fields breaks a rule: "Jointable" is a call name in other letter case, the address
    // has no @ and the picture is no web address. The sign-in replaces the name and drops the rest
    // instead of refusing the player.
    facebook.identity = {"10002", "Jointable Smith", "not-an-address", "javascript:alert(1)"};
    Result<AccountSignIn::SignedIn, AccountError> odd = bed.signIn->Facebook("good-token", kPhone);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->User.Nickname, AccountSignIn::FallbackName);
    EXPECT_EQ(odd->User.Email, "");
    EXPECT_FALSE(odd->User.EmailVerified);
    EXPECT_EQ(odd->User.Picture, "");
}

TEST_F(AccountSignInTest, AnAccountWhoseSignUpChipsFailIsNotCreated) {
    // Only the guest's fun amount is changed, so the cash grant is still one that can be paid.
    ASSERT_TRUE(bed.database->Execute("UPDATE signup_grants SET amount = '0.001' WHERE kind = 'guest' AND currency = 'fun'"));
    Result<AccountSignIn::SignedIn, AccountError> failed = bed.signIn->Guest("Guest", kPhone);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error(), AccountError::Storage);
    // The account and its grants are stored together or not at all; an account row left here would
    // be a player without sign-up chips.
    EXPECT_EQ(bed.QueryNumber("SELECT COUNT(*) FROM accounts"), 0);
    EXPECT_EQ(bed.QueryNumber("SELECT COUNT(*) FROM ledger"), 0) << "the cash grant went back too";
}
