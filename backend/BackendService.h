#pragma once
// The web back end's calls: each back-end call of the client, by method name and parameter map,
// answered with the client's own answer records (net/WebRpcAnswerRecords.h) written by the JSON
// record mechanism. The service adds the caller's account to every call (WebRpcCaller); a call
// that names an account ("UserId") acts only for the caller's own. Parameters are checked before
// anything is read or changed: a refused call changes nothing and is answered with a return code
// and, where the call's record has room for it, a message the player can read. Passwords,
// session keys and receipts are never logged.
//
// One thread; the member functions of the calls are spread over BackendService*.cpp by concern.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/AccountSignIn.h"
#include "backend/Accounts.h"
#include "backend/AvatarCatalogue.h"
#include "backend/BackendDatabase.h"
#include "backend/BonusSchedule.h"
#include "backend/BuyChipsRequests.h"
#include "backend/CallParameters.h"
#include "backend/ChipLedger.h"
#include "backend/Clock.h"
#include "backend/MailOutbox.h"
#include "backend/OneTimePasses.h"
#include "backend/PasswordHasher.h"
#include "backend/PlanCatalogue.h"
#include "backend/Result.h"
#include "backend/SessionKeys.h"
#include "backend/SignUpGrants.h"
#include "backend/TableCatalogue.h"
#include "net/BackendAnswer.h"
#include "net/WebRpcAnswerRecords.h"

class BackendService {
public:
    struct Settings {
        // Where players reach the back end's pages and pictures ("http://HOST:PORT"): the links in
        // mails, the avatar and uploaded picture addresses, the payment page.
        std::string PublicAddress = "http://127.0.0.1:8080";
        // The application version announced as current ("defaultuserdata").
        std::string CurrentVersion;
        // The desktop store's Ed25519 public key, 64 hex digits; empty: receipts cannot be checked
        // and purchases are refused.
        std::string StorePublicKey;
        // Mails are written here; empty: an "outbox" folder beside the database.
        std::string OutboxFolder;
        std::string MailFrom = "Poker <no-reply@poker.invalid>";
        // Buy-chips requests are mailed here, with the player's address to reply to.
        std::string BuyChipsMailTo = "sales@poker.invalid";
        PasswordHasher::Cost PasswordCost = PasswordHasher::Cost::Interactive;
        // Mailed password resets per account and hour, and buy-chips requests per account and day.
        int64_t PasswordResetsPerHour = 3;
        int64_t BuyChipsRequestsPerDay = 5;
        // Address confirmation mails sent again on request ("/Home/ResendEmail"), per account and hour.
        int64_t ConfirmationResendsPerHour = 3;
    };

    // The players now in a room; the service knows, the back end asks.
    using PlayerCount = std::function<int32_t(const std::string& room)>;

    // Return codes of refusals (0 is an answer).
    static constexpr int BadRequest = 400;
    static constexpr int NotAllowed = 403;
    static constexpr int UnknownCall = 404;
    static constexpr int Failed = 500;

    // Pages the links point at, below PublicAddress: the address confirmation (a sign-in pass),
    // the password reset (a reset pass), the payment page of a buy-chips request, and the folder
    // of uploaded pictures.
    static constexpr const char* VerifyEmailPath = "/Home/VerifyEmail?e=";
    static constexpr const char* ResetPasswordPath = "/Home/ResetPassword?p=";
    static constexpr const char* BuyChipsPagePath = "/Home/BuyChips?r=";
    static constexpr const char* PicturePath = "/uploads/avatar/";
    // The Facebook sign-in's token, beside the client's Facebook map; Facebook sign-in needs it
    // and a token checker.
    static constexpr const char* FacebookTokenParameter = "FacebookToken";

    using Opened = Result<std::unique_ptr<BackendService>, std::string>;
    static Opened Open(const std::string& databasePath, Settings settings, const Clock& clock);

    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    BackendAnswer Call(const std::string& method, const std::map<std::string, std::string>& parameters);

    // The web pages' and plain requests' operations (BackendServiceWeb.cpp); each answer's
    // message is fit to show to the player and never carries a secret.
    // "/api/Emailpass": signs in with a mailed sign-in pass, which also confirms the address;
    // the answer is the `UserPojo` whole (not in an array), or the refusal's code and message.
    BackendAnswer SignInWithPass(const std::string& pass);
    // "/Home/ResendEmail": mails a new sign-in pass to an e-mail account of `email` whose address
    // is not confirmed yet; the message is the same whether or not there is one.
    BackendAnswer ResendAddressConfirmation(const std::string& email);
    // "/Home/ResetPassword": spends a reset pass and sets the new password.
    BackendAnswer ResetPassword(const std::string& pass, const std::string& password);
    // The account `userId` names when `sessionKey` is its current key and it may play; the
    // picture upload's proof of who uploads.
    std::optional<Account> SessionAccount(const std::string& userId, const std::string& sessionKey) const;
    const std::string& PublicAddress() const { return settings_.PublicAddress; }
    // Once the back end listens where players reach it.
    void SetPublicAddress(std::string address) { settings_.PublicAddress = std::move(address); }
    // The avatar catalogue's files.
    std::vector<std::string> AvatarFiles() const;

    // Without a checker Facebook sign-in is refused; the checker must outlive this object.
    void SetFacebookChecker(const FacebookTokenChecker* checker) { signIn_.SetFacebookChecker(checker); }
    void SetPlayerCount(PlayerCount count) { playerCount_ = std::move(count); }

    // The data, for the operator, the table logic's internal calls and tests.
    BackendDatabase& Database() { return *database_; }
    Accounts& AccountStore() { return accounts_; }
    ChipLedger& Ledger() { return ledger_; }
    OneTimePasses& Passes() { return passes_; }
    const std::string& OutboxFolder() const { return outbox_.Folder(); }

private:
    using Records = WebRpcAnswerRecords;

    struct Request {
        const std::string& Method;
        CallParameters Parameters;
        // The account the connection signed in as; none before it did.
        std::optional<int64_t> Caller;
        // The service asks that a caller without an account prove one by its session key.
        bool BySessionKey = false;
    };
    // Why a call is refused: its return code, and a text for the player.
    struct Refusal {
        int Code = BadRequest;
        std::string Message;
    };

    BackendService(std::unique_ptr<BackendDatabase> database, Settings settings, const Clock& clock);

    // One per call.
    BackendAnswer CreateProfile(const Request& request);
    BackendAnswer ForgetPassword(const Request& request);
    BackendAnswer DefaultUserData(const Request& request);
    BackendAnswer GetUserData(const Request& request);
    // "getuserdatanew" of a caller who proves the account by its session key.
    BackendAnswer GetUserDataBySessionKey(const Request& request);
    BackendAnswer UpdateNickName(const Request& request);
    BackendAnswer UpdateProfilePic(const Request& request);
    BackendAnswer GetBonusTime(const Request& request);
    BackendAnswer RedeemBonus(const Request& request);
    BackendAnswer GetLobbyName(const Request& request);
    BackendAnswer GetHoldemTableList(const Request& request);
    BackendAnswer GetSitNGoTableList(const Request& request);
    BackendAnswer GetPlanList(const Request& request);
    BackendAnswer PlanPurchase(const Request& request);
    BackendAnswer RequestBuyChips(const Request& request);

    // The sign-in forms of "CreateProfile".
    Result<AccountSignIn::SignedIn, Refusal> SignInAsGuest(const CallParameters& parameters);
    Result<AccountSignIn::SignedIn, Refusal> SignInWithEmail(const CallParameters& parameters);
    Result<AccountSignIn::SignedIn, Refusal> SignInWithFacebook(const CallParameters& parameters);
    void MailAddressConfirmation(const Account& account);
    static Refusal RefusalOf(AccountError error);

    // The account "UserId" names, when it is the caller's own and may act (blocked accounts may
    // not).
    Result<Account, Refusal> OwnAccount(const Request& request, bool blockedMayAct = false) const;
    // Logs the refusal (never a value) and answers with `answer`, the call's record for it.
    BackendAnswer Refuse(const Request& request, const Refusal& refusal, std::string answer) const;

    // The records the answers are made of.
    std::optional<Records::GetScorePojo> ScoreOf(const Account& account, const char* method) const;
    std::optional<Records::BonusData> BonusOf(const Account& account, const BonusState& state, const Decimal& coins,
                                              const char* method) const;
    std::vector<Records::AvtarPojo> AvatarsOf(const char* method) const;
    std::optional<Records::UserPojo> UserOf(const AccountSignIn::SignedIn& signedIn) const;
    bool IsOfferedPicture(const Account& account, const std::string& address) const;
    std::string Link(const char* path, const std::string& value) const;
    std::optional<Decimal> Balance(int64_t accountId, Currency currency) const;

    std::unique_ptr<BackendDatabase> database_;
    Settings settings_;
    const Clock& clock_;
    PasswordHasher hasher_;
    ChipLedger ledger_;
    Accounts accounts_;
    SessionKeys sessions_;
    OneTimePasses passes_;
    AccountSignIn signIn_;
    BonusSchedule bonus_;
    TableCatalogue tables_;
    PlanCatalogue plans_;
    AvatarCatalogue avatars_;
    SignUpGrants grants_;
    BuyChipsRequests buyChipsRequests_;
    MailOutbox outbox_;
    PlayerCount playerCount_;
};
