// Sign-in ("CreateProfile"), the password reset ("forgetpassword") and the sign-up benefit
// ("defaultuserdata"): the calls a player makes before being signed in.
#include <vector>

#include "backend/AccountRules.h"
#include "backend/BackendService.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "net/WebRpcConstants.h"

namespace {
using Rule = CallParameters::Rule;
using SignedIn = AccountSignIn::SignedIn;

// The maps the client builds for each way of signing in, with the limits of their values. A
// guest's map carries an empty e-mail address, picture and Facebook id.
constexpr Rule kDeviceRules[] = {
    {"DeviceId", AccountRules::MaxDeviceIdBytes},
    {"DeviceType", AccountRules::MaxDeviceTypeBytes},
    {"DeviceToken", AccountRules::MaxDeviceTokenBytes},
};
// A limit of 0 leaves room for empty text only. The device entries are repeated by index in each
// table because an array cannot be spliced into another's initialiser; a fourth device rule would
// have to be added to every table by hand.
constexpr Rule kGuestRules[] = {
    {"Name", AccountRules::MaxNameBytes},
    {"IsGuest", 1},
    {"Email", 0},
    {"Pic", 0},
    {"FacebookId", 0},
    kDeviceRules[0],
    kDeviceRules[1],
    kDeviceRules[2],
};
// "Action" needs 6 bytes for "USERID", the longer of its two values; "LOGIN" takes 5.
constexpr Rule kLoginRules[] = {
    {"Email", AccountRules::MaxEmailBytes},
    {"Password", AccountRules::MaxPasswordBytes},
    {"Action", 6},
    {"IsGuest", 1},
    kDeviceRules[0],
    kDeviceRules[1],
    kDeviceRules[2],
};
// The login table plus "Name". SignInWithEmail chooses between the two by "Action".
constexpr Rule kRegisterRules[] = {
    {"Name", AccountRules::MaxNameBytes},
    {"Email", AccountRules::MaxEmailBytes},
    {"Password", AccountRules::MaxPasswordBytes},
    {"Action", 6},
    {"IsGuest", 1},
    kDeviceRules[0],
    kDeviceRules[1],
    kDeviceRules[2],
};
// The name, address and picture a Facebook map carries are not trusted: the account takes them
// from what the token checker confirms.
constexpr Rule kFacebookRules[] = {
    {"Name", 256},
    {"IsGuest", 1},
    {"Email", AccountRules::MaxEmailBytes},
    {"Pic", 2048},
    {"FacebookId", AccountRules::MaxFacebookIdBytes},
    {BackendService::FacebookTokenParameter, AccountSignIn::MaxFacebookTokenBytes, true},
    kDeviceRules[0],
    kDeviceRules[1],
    kDeviceRules[2],
};
constexpr Rule kForgetPasswordRules[] = {{"Email", AccountRules::MaxEmailBytes}};
constexpr Rule kDefaultUserDataRules[] = {{"DeviceType", 16}};

// The values are given by position, so their order must follow that of Device. The sign-in forms
// call this after Check has passed, so the lengths are within the limits by then.
AccountSignIn::Device DeviceOf(const CallParameters& parameters) {
    return {parameters.Text("DeviceId"), parameters.Text("DeviceType"), parameters.Text("DeviceToken")};
}
}  // namespace

// The one place where account errors become return codes, used by the player and shop calls too:
// 403 when the account or its proof is refused, 500 when storage fails, 400 for the rest.
BackendService::Refusal BackendService::RefusalOf(AccountError error) {
    switch (error) {
        case AccountError::UnknownAccount:
        case AccountError::WrongEmailOrPassword:
        case AccountError::FacebookUnavailable:
        case AccountError::FacebookRefused:
        case AccountError::PassNotValid: return Refusal{NotAllowed, AccountErrorText(error)};
        case AccountError::Storage: return Refusal{Failed, AccountErrorText(error)};
        // Catches errors about the input itself, such as InvalidEmail. A new AccountError lands
        // here as 400 unless it gets a case above.
        default: return Refusal{BadRequest, AccountErrorText(error)};
    }
}

// Picks one of three sign-in forms from the map's "IsGuest" and "Action", then turns the result
// into a user record. Each form checks its own parameter table, because the forms carry different
// maps.
BackendAnswer BackendService::CreateProfile(const Request& request) {
    const CallParameters& parameters = request.Parameters;
    // A refusal has the same shape as a success, an array of one user record, with the player's
    // text in LogoutMsg.
    const auto refuse = [&](const Refusal& refusal) {
        Records::UserPojo user;
        user.Method = WebRpcConstants::CREATE_PROFILE;
        user.LogoutMsg = refusal.Message;
        user.IsEmailVerified = true;  // no address to confirm: the login screen shows the message only
        return Refuse(request, refusal, Json::Write(std::vector<Records::UserPojo>{user}));
    };
    // Has to come before the choice of form; otherwise an empty map would fall through to the
    // "IsGuest" refusal and be answered with a user record.
    if (parameters.Empty()) {
        // The e-mail pass start-up sends an empty map and no screen waits for its answer, so the
        // answer is nothing to route.
        return Refuse(request, Refusal{BadRequest, "no sign-in details were given"}, "");
    }
    const std::string& isGuest = parameters.Text("IsGuest");
    // A lambda called on the spot, so that the result can be const though several branches produce
    // it. The order matters: e-mail maps also carry "IsGuest" 0, so "Action" must be tested before
    // "0" or they would be taken for Facebook sign-ins.
    const Result<SignedIn, Refusal> signedIn = [&]() -> Result<SignedIn, Refusal> {
        if (isGuest == "1") return SignInAsGuest(parameters);
        if (parameters.Has("Action")) return SignInWithEmail(parameters);
        if (isGuest == "0") return SignInWithFacebook(parameters);
        return Refusal{BadRequest, "The parameter \"IsGuest\" must be 0 or 1."};
    }();
    if (!signedIn) return refuse(signedIn.Error());
    // Built after the sign-in has taken effect, so a refusal here does not undo an account that
    // was just created.
    const std::optional<Records::UserPojo> user = UserOf(signedIn.Value());
    if (!user) return refuse(RefusalOf(AccountError::Storage));
    // An empty session key marks an account that is signed in but may not play; it still gets its
    // record and code 0. The log names the account's id and kind, never the key.
    Log::Info("backend: account ", signedIn->User.Id, " (", Account::KindName(signedIn->User.Type), ") ",
              signedIn->Created ? "signed up" : "signed in", signedIn->SessionKey.empty() ? ", may not play" : "");
    return BackendAnswer{0, Json::Write(std::vector<Records::UserPojo>{*user})};
}

Result<AccountSignIn::SignedIn, BackendService::Refusal> BackendService::SignInAsGuest(
    const CallParameters& parameters) {
    if (auto problem = parameters.Check(kGuestRules)) return Refusal{BadRequest, *problem};
    // Of the map only the name and the device values go on; the other entries are merely checked.
    Result<SignedIn, AccountError> signedIn = signIn_.Guest(parameters.Text("Name"), DeviceOf(parameters));
    if (!signedIn) return RefusalOf(signedIn.Error());
    return signedIn.Value();
}

Result<AccountSignIn::SignedIn, BackendService::Refusal> BackendService::SignInWithEmail(
    const CallParameters& parameters) {
    const std::string& action = parameters.Text("Action");
    // "Action" is read before Check because it decides which table applies. Until then it is only
    // compared with the two accepted words.
    const bool registering = action == "USERID";
    if (!registering && action != "LOGIN")
        return Refusal{BadRequest, "The parameter \"Action\" must be LOGIN or USERID."};
    // The two tables have 7 and 8 entries and so are arrays of different types; making one a span
    // gives both branches a common type.
    if (auto problem = parameters.Check(registering ? std::span<const Rule>(kRegisterRules) : kLoginRules))
        return Refusal{BadRequest, *problem};
    // "1" does not arrive here, since CreateProfile has already sent it to the guest form. This
    // stops other values, such as an empty one or "2".
    if (parameters.Text("IsGuest") != "0") return Refusal{BadRequest, "An e-mail account is no guest (\"IsGuest\" 0)."};
    const AccountSignIn::Device device = DeviceOf(parameters);
    if (!registering) {
        Result<SignedIn, AccountError> signedIn =
            signIn_.Login(parameters.Text("Email"), parameters.Text("Password"), device);
        if (!signedIn) return RefusalOf(signedIn.Error());
        return signedIn.Value();
    }
    Result<SignedIn, AccountError> signedIn =
        signIn_.Register(parameters.Text("Name"), parameters.Text("Email"), parameters.Text("Password"), device);
    if (!signedIn) return RefusalOf(signedIn.Error());
    // Only a new registration is mailed, not a login. Nothing comes back from the mailing, so the
    // sign-up stands even if the mail fails; the player can ask for another through
    // "/Home/ResendEmail".
    MailAddressConfirmation(signedIn->User);
    return signedIn.Value();
}

Result<AccountSignIn::SignedIn, BackendService::Refusal> BackendService::SignInWithFacebook(
    const CallParameters& parameters) {
    if (auto problem = parameters.Check(kFacebookRules)) return Refusal{BadRequest, *problem};
    // The "FacebookId" of the map is not passed on either: the token alone says who signs in.
    Result<SignedIn, AccountError> signedIn =
        signIn_.Facebook(parameters.Text(FacebookTokenParameter), DeviceOf(parameters));
    if (!signedIn) return RefusalOf(signedIn.Error());
    return signedIn.Value();
}

// Issues a pass and mails the link that carries it. Failure is only logged, since the caller has
// already signed the player in.
void BackendService::MailAddressConfirmation(const Account& account) {
    // The purpose must be SignIn: the link is answered by signing in with the pass, which confirms
    // the address at the same time.
    const std::optional<std::string> pass = passes_.Issue(account.Id, OneTimePasses::Purpose::SignIn);
    const bool sent =
        pass && outbox_.Send(MailOutbox::Mail{
                    account.Email, "Confirm your e-mail address",
                    "Hello " + account.Name + ",\n\nplease confirm your e-mail address by opening this link:\n\n" +
                        Link(VerifyEmailPath, *pass) + "\n\nThe link works once, within 24 hours.\n",
                    ""});
    if (!sent) Log::Error("backend: the address confirmation of account ", account.Id, " could not be mailed");
}

BackendAnswer BackendService::ForgetPassword(const Request& request) {
    const auto answer = [&](bool status, std::string message) {
        return Json::Write(
            Records::UserPasswordForgetResponse{status, std::move(message), WebRpcConstants::FORGET_PASSWORD});
    };
    const auto refuse = [&](const Refusal& refusal) {
        return Refuse(request, refusal, answer(false, refusal.Message));
    };
    if (auto problem = request.Parameters.Check(kForgetPasswordRules)) return refuse(Refusal{BadRequest, *problem});
    const std::string& email = request.Parameters.Text("Email");
    // Here the normalised form serves only to test the address. Refusing a malformed one tells
    // nothing about accounts, as no lookup has happened yet.
    if (!AccountRules::NormalisedEmail(email))
        return refuse(Refusal{BadRequest, AccountErrorText(AccountError::InvalidEmail)});

    // The same answer whether or not an account uses the address, so that nobody can find out.
    const char* sent = "If an account uses this address, we have sent it a link to choose a new password.";
    const std::optional<Account> account = accounts_.FindByEmail(email);
    // A blocked account is treated like an unknown address: no pass is issued and no mail sent,
    // yet the status is true.
    if (!account || account->Blocked) return BackendAnswer{0, answer(true, sent)};
    // Counts the reset passes issued in the last 3,600 seconds, a sliding window as for the
    // buy-chips requests.
    const int64_t recent =
        passes_.IssuedSince(account->Id, OneTimePasses::Purpose::ResetPassword, clock_.NowSeconds() - 60 * 60);
    // Negative means the count failed; it is tested first because it would otherwise pass as being
    // below the limit.
    if (recent < 0) return refuse(RefusalOf(AccountError::Storage));
    // With the default of 3, counts 0 to 2 go on and the fourth request within the hour sends
    // nothing. The player sees the usual text, and only the log tells the difference.
    if (recent >= settings_.PasswordResetsPerHour) {
        Log::Info("backend: account ", account->Id, " asked for more password resets than allowed in an hour");
        return BackendAnswer{0, answer(true, sent)};
    }
    // Issued before the mail is written, because the link contains the pass.
    const std::optional<std::string> pass = passes_.Issue(account->Id, OneTimePasses::Purpose::ResetPassword);
    if (!pass) return refuse(RefusalOf(AccountError::Storage));
    const bool mailed = outbox_.Send(MailOutbox::Mail{
        account->Email, "Choose a new password",
        "Hello " + account->Name + ",\n\nto choose a new password, open this link:\n\n" +
            Link(ResetPasswordPath, *pass) +
            "\n\nThe link works once, within an hour. If you did not ask for it, you can ignore this mail.\n",
        ""});
    if (!mailed) return refuse(Refusal{Failed, "The mail could not be sent. Please try again later."});
    return BackendAnswer{0, answer(true, sent)};
}

// Needs no account: the answer is made of the configured sign-up grants and version alone, so it
// can be asked for before any sign-in.
BackendAnswer BackendService::DefaultUserData(const Request& request) {
    const std::string& deviceType = request.Parameters.Text("DeviceType");
    if (auto problem = request.Parameters.Check(kDefaultUserDataRules)) {
        // An empty record names no call: the login screen asks again later.
        return Refuse(request, Refusal{BadRequest, *problem}, Json::Write(Records::CommonUserDataPojo{}));
    }
    // The spelling is exact and differs from the plan list's: "IPhone" here, "iOs" there.
    if (deviceType != "Android" && deviceType != "IPhone" && !deviceType.empty()) {
        return Refuse(request, Refusal{BadRequest, "The parameter \"DeviceType\" must be Android, IPhone or empty."},
                      Json::Write(Records::CommonUserDataPojo{}));
    }
    Records::SignUpBenefit benefit;
    // Only the Fun grants of guest and Facebook accounts are announced; a grant in Cash or for
    // e-mail accounts would not show up in this record.
    benefit.GuestPoint = grants_.Amount(Account::Kind::Guest, Currency::Fun).ToString();
    benefit.GuestHammer = "0";
    benefit.FacebookPoint = grants_.Amount(Account::Kind::Facebook, Currency::Fun).ToString();
    benefit.FacebookHammer = "0";
    // Empty unless the settings name a version, as they have no default for it.
    benefit.CurrentVersion = settings_.CurrentVersion;
    benefit.Method = WebRpcConstants::DEFAULT_USER_DATA;
    Records::CommonUserDataPojo common;
    common.signupbenefit.push_back(std::move(benefit));
    return BackendAnswer{0, Json::Write(common)};
}
