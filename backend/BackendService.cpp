/*
 * Answers the client's named calls on top of the back end's database. Open opens the database and
 * builds the service, whose parts share that one connection. Call finds the handler by the
 * method's name, takes the caller's identity out of the parameters, runs the handler and checks
 * that the client will route the answer to the right call. The other methods are the pieces for
 * such handlers: OwnAccount ties a request to the signed-in account, Refuse logs a refusal, and
 * ScoreOf, BonusOf, AvatarsOf and UserOf turn stored data into answer records. A balance that
 * cannot be read yields no record rather than one with a wrong amount.
 */
#include "backend/BackendService.h"

#include <filesystem>
#include <string_view>
#include <utility>

#include "backend/BackendTime.h"
#include "backend/PictureCheck.h"
#include "engine/Log.h"
#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"

namespace {
// These texts reach the log through Refuse; kBlocked also stands in for an empty block message in
// the records sent to the client.
constexpr const char* kNotSignedIn = "You are not signed in. Please sign in again.";
constexpr const char* kNotYours = "This is not the account you signed in with. Please sign in again.";
constexpr const char* kBlocked = "This account is blocked.";

// A method name fit for a log line: what the service forwards is letters, digits and '_'.
std::string_view Printable(std::string_view method) {
    // The name comes from the request, so a long one or one with line breaks must not reach the
    // log as it is; a fixed text replaces it.
    if (method.empty() || method.size() > 64) return "(a malformed name)";
    for (const char c : method) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return "(a malformed name)";
    }
    return method;
}

// The names the client's answer router looks for in an answer, in the order it tests them
// (answers/WebRpcAnswerRouter.cpp); the buy-chips answer is found by its name in lower case.
constexpr std::string_view kAnswerNames[] = {
    WebRpcConstants::GET_LOBBY_NAME,      WebRpcConstants::CREATE_PROFILE,
    WebRpcConstants::GET_BONUS_TIME,      WebRpcConstants::GET_REDEEM_BONUS,
    WebRpcConstants::GET_USER_DATA,       WebRpcConstants::UPDATE_NICK_NAME,
    WebRpcConstants::FORGET_PASSWORD,     WebRpcConstants::DEFAULT_USER_DATA,
    WebRpcConstants::GET_PLANE,           WebRpcConstants::SEND_PLANE,
    WebRpcConstants::UPDATE_USER_IMAGE,   WebRpcConstants::GET_HOLDEM_TABLE_LIST,
    WebRpcConstants::GET_TOURNAMENT_LIST, "requestbuychips",
};

// Whether the router takes `answer` for the answer of `method`: no name it tests first is in the
// text. A text stored from a player or an operator (an address, a device token, a block message)
// could otherwise send the answer to another call's handler.
bool RoutesTo(std::string_view method, std::string_view answer) {
    // The buy-chips call is listed under its lower-case name, so the method's own name has to be
    // mapped before the comparison.
    const std::string_view own = method == WebRpcConstants::REQUEST_BUY_CHIPS ? "requestbuychips" : method;
    for (const std::string_view name : kAnswerNames) {
        // The first name found decides, in the router's order. An answer to GET_BONUS_TIME that
        // also holds the text of CREATE_PROFILE is refused, as that name is tested earlier; one
        // that also holds GET_REDEEM_BONUS passes, as that is tested later.
        if (answer.find(name) != std::string_view::npos) return name == own;
    }
    // A text without any of the names, such as an empty answer, cannot be taken for another
    // call's.
    return true;
}
}  // namespace

BackendService::Opened BackendService::Open(const std::string& databasePath, Settings settings, const Clock& clock) {
    BackendDatabase::Opened database = BackendDatabase::Open(databasePath, clock);
    if (!database) return database.Error();
    // With no folder set, the outbox goes beside the database: "data/backend.db" gives "outbox"
    // inside "data", and a bare "backend.db" gives "outbox" in the working directory.
    if (settings.OutboxFolder.empty()) {
        settings.OutboxFolder = (std::filesystem::path(databasePath).parent_path() / "outbox").string();
    }
    return std::unique_ptr<BackendService>(new BackendService(std::move(database.Value()), std::move(settings), clock));
}

// C++ initialises members in the order the class declares them, not the order written here. The
// database, the settings and the ledger must therefore be declared before the parts built from
// them. The initialisers read settings_ and not the parameter, which has been moved from by then.
BackendService::BackendService(std::unique_ptr<BackendDatabase> database, Settings settings, const Clock& clock)
    : database_(std::move(database)),
      settings_(std::move(settings)),
      clock_(clock),
      hasher_(settings_.PasswordCost),
      ledger_(*database_, clock_),
      accounts_(*database_, ledger_, clock_),
      sessions_(*database_, clock_),
      passes_(*database_, clock_),
      signIn_(*database_, accounts_, sessions_, passes_, hasher_),
      bonus_(*database_, ledger_, clock_),
      tables_(*database_),
      plans_(*database_),
      avatars_(*database_),
      grants_(*database_),
      buyChipsRequests_(*database_, clock_),
      outbox_(settings_.OutboxFolder, settings_.MailFrom, clock_) {}

BackendService::~BackendService() = default;

BackendAnswer BackendService::Call(const std::string& method, const std::map<std::string, std::string>& parameters) {
    using Handler = BackendAnswer (BackendService::*)(const Request&);
    // A new call needs a line here and, if the client's router looks for its name, one in
    // kAnswerNames at the router's position.
    static constexpr std::pair<std::string_view, Handler> calls[] = {
        {WebRpcConstants::CREATE_PROFILE, &BackendService::CreateProfile},
        {WebRpcConstants::GET_USER_DATA, &BackendService::GetUserData},
        {WebRpcConstants::GET_LOBBY_NAME, &BackendService::GetLobbyName},
        {WebRpcConstants::GET_HOLDEM_TABLE_LIST, &BackendService::GetHoldemTableList},
        {WebRpcConstants::GET_TOURNAMENT_LIST, &BackendService::GetSitNGoTableList},
        {WebRpcConstants::GET_BONUS_TIME, &BackendService::GetBonusTime},
        {WebRpcConstants::GET_REDEEM_BONUS, &BackendService::RedeemBonus},
        {WebRpcConstants::UPDATE_NICK_NAME, &BackendService::UpdateNickName},
        {WebRpcConstants::UPDATE_USER_IMAGE, &BackendService::UpdateProfilePic},
        {WebRpcConstants::GET_PLANE, &BackendService::GetPlanList},
        {WebRpcConstants::SEND_PLANE, &BackendService::PlanPurchase},
        {WebRpcConstants::REQUEST_BUY_CHIPS, &BackendService::RequestBuyChips},
        {WebRpcConstants::DEFAULT_USER_DATA, &BackendService::DefaultUserData},
        {WebRpcConstants::FORGET_PASSWORD, &BackendService::ForgetPassword},
    };
    for (const auto& [name, handler] : calls) {
        if (name != method) continue;
        // The copy lets the two entries about the caller be taken out, so a handler sees them as
        // Caller and BySessionKey and not among the call's own parameters.
        std::map<std::string, std::string> values = parameters;
        std::optional<int64_t> caller;
        if (const auto found = values.find(WebRpcCaller::PARAMETER); found != values.end()) {
            // A malformed id leaves the caller empty, which OwnAccount treats like a request from
            // nobody signed in.
            caller = CallParameters::AccountId(found->second);
            values.erase(found);
        }
        bool bySessionKey = false;
        if (const auto found = values.find(WebRpcCaller::BY_SESSION_KEY); found != values.end()) {
            // Exactly "1" counts; an absent entry or any other text leaves the flag false.
            bySessionKey = found->second == "1";
            values.erase(found);
        }
        BackendAnswer answer =
            (this->*handler)(Request{method, CallParameters(std::move(values)), caller, bySessionKey});
        // The check needs the finished text, so it comes after the handler has run and holds back
        // the answer alone.
        if (!RoutesTo(method, answer.Answer)) {
            Log::Error("backend: the answer of ", method, " names another call, which would misroute it; not sent");
            return BackendAnswer{Failed, ""};
        }
        return answer;
    }
    // The calls the client never sends (among them "UpdatePoints", which would set any chips)
    // are unknown here, as is anything else.
    Log::Info("backend: unknown call ", Printable(method));
    return BackendAnswer{UnknownCall, ""};
}

// Gives the account named by "UserId" if it is the caller's own, else the refusal to send. The
// caller is compared before the account is looked up, so caller 9 asking for account 7 gets the
// same refusal whether or not 7 exists.
Result<Account, BackendService::Refusal> BackendService::OwnAccount(const Request& request, bool blockedMayAct) const {
    const std::optional<int64_t> id = CallParameters::AccountId(request.Parameters.Text("UserId"));
    if (!id) return Refusal{BadRequest, "The parameter \"UserId\" is not an account id."};
    if (!request.Caller) return Refusal{NotAllowed, kNotSignedIn};
    if (*id != *request.Caller) return Refusal{NotAllowed, kNotYours};
    std::optional<Account> account = accounts_.Find(*id);
    // The caller's id was well-formed but its account is not found, so the player is told to sign
    // in again.
    if (!account) return Refusal{NotAllowed, kNotSignedIn};
    // A handler that must also serve blocked players passes blockedMayAct; the others get the
    // operator's message, or kBlocked when none is stored.
    if (account->Blocked && !blockedMayAct)
        return Refusal{NotAllowed, account->BlockMessage.empty() ? kBlocked : account->BlockMessage};
    return *std::move(account);
}

// The refusal's message goes to the log only; the client gets the code and whatever answer text
// the handler chose.
BackendAnswer BackendService::Refuse(const Request& request, const Refusal& refusal, std::string answer) const {
    Log::Info("backend: ", request.Method, " refused (", refusal.Code, "): ", refusal.Message);
    return BackendAnswer{refusal.Code, std::move(answer)};
}

// The failure is logged here, so the callers just pass the nullopt on.
std::optional<Decimal> BackendService::Balance(int64_t accountId, Currency currency) const {
    std::optional<Decimal> balance = ledger_.Balance(accountId, currency);
    if (!balance) Log::Error("backend: the chips of account ", accountId, " cannot be read");
    return balance;
}

// Both balances are read before anything is filled in, so the record carries both amounts or is
// not made at all.
std::optional<BackendService::Records::GetScorePojo> BackendService::ScoreOf(const Account& account,
                                                                             const char* method) const {
    const std::optional<Decimal> fun = Balance(account.Id, Currency::Fun);
    const std::optional<Decimal> cash = Balance(account.Id, Currency::Cash);
    if (!fun || !cash) return std::nullopt;
    Records::GetScorePojo score;
    score.Points = fun->ToString();
    score.Hammer = "0";
    score.TableCoin = "0";
    score.Method = method;
    score.UserId = std::to_string(account.Id);
    score.Name = account.Nickname;
    score.PlayerId = account.PlayerId;
    score.DeviceToken = account.DeviceToken;
    score.IsActive = account.Blocked ? "false" : "true";
    if (account.Blocked) score.StatusMessage = account.BlockMessage.empty() ? kBlocked : account.BlockMessage;
    score.CashPoints = *cash;
    return score;
}

std::optional<BackendService::Records::BonusData> BackendService::BonusOf(const Account& account,
                                                                          const BonusState& state, const Decimal& coins,
                                                                          const char* method) const {
    // The total is read from the ledger at this point, so a bonus has to be booked before this
    // call to be counted in it. The coins shown are the caller's figure and are not added to the
    // total.
    const std::optional<Decimal> total = Balance(account.Id, state.Kind);
    if (!total) return std::nullopt;
    Records::BonusData bonus;
    bonus.UserId = std::to_string(account.Id);
    bonus.BonusCoins = coins.ToString();
    bonus.BonusHammer = "0";
    bonus.TotalHammer = "0";
    bonus.TotalCoins = total->ToString();
    // For a bonus not yet collected the field keeps the record's default.
    if (state.LastCollectedAt) bonus.LastRedeemed = BackendTime::DateText(*state.LastCollectedAt);
    bonus.CurrentDate = BackendTime::DateText(state.Now);
    bonus.UpComingRedeemOn = BackendTime::DateText(state.NextAt);
    bonus.Method = method;
    return bonus;
}

// The address is put together exactly as in IsOfferedPicture, which compares whole texts; a change
// to one without the other would make the offered avatars unacceptable as a choice.
std::vector<BackendService::Records::AvtarPojo> BackendService::AvatarsOf(const char* method) const {
    std::vector<Records::AvtarPojo> avatars;
    for (const AvatarCatalogue::Avatar& avatar : avatars_.Avatars()) {
        avatars.push_back(Records::AvtarPojo{settings_.PublicAddress + AvatarCatalogue::AvatarPath + avatar.File,
                                             method, avatar.ImageType});
    }
    return avatars;
}

// Makes one of two records: a short one with the reason when there is no session key, or the full
// one with chips and key. Nullopt means a balance could not be read.
std::optional<BackendService::Records::UserPojo> BackendService::UserOf(const AccountSignIn::SignedIn& signedIn) const {
    const Account& account = signedIn.User;
    Records::UserPojo user;
    user.Method = WebRpcConstants::CREATE_PROFILE;
    // Only an e-mail account has an address to confirm, so a guest or a Facebook account counts as
    // verified.
    user.IsEmailVerified = account.Type != Account::Kind::Email || account.EmailVerified;
    if (signedIn.SessionKey.empty()) {
        // Found, but it may not play: say why, and nothing more.
        user.IsActive = false;
        // The block is tested first: a player both blocked and unconfirmed is told of the block,
        // not sent to confirm an address in vain.
        if (account.Blocked) {
            user.LogoutMsg = account.BlockMessage.empty() ? kBlocked : account.BlockMessage;
        } else {
            user.LogoutMsg =
                "Please confirm your e-mail address with the link we sent to " + account.Email + ", then sign in.";
            user.Email = account.Email;
        }
        return user;
    }
    const std::optional<Decimal> fun = Balance(account.Id, Currency::Fun);
    const std::optional<Decimal> cash = Balance(account.Id, Currency::Cash);
    if (!fun || !cash) return std::nullopt;
    user.IsActive = true;
    user.UserId = std::to_string(account.Id);
    user.Name = account.Nickname;
    user.Points = fun->ToString();
    user.Pic = account.Picture;
    // The device id is a guest's only credential and the client publishes its record to the
    // other players at a table, so the answer leaves it out.
    user.IsGuest = account.Type == Account::Kind::Guest ? "1" : "0";
    user.FacebookId = account.FacebookId;
    user.Email = account.Email;
    user.DeviceType = account.DeviceType;
    user.CreateDate = BackendTime::DateText(account.CreatedAt);
    user.DeviceToken = account.DeviceToken;
    user.PlayerId = account.PlayerId;
    user.SessionKey = signedIn.SessionKey;
    user.Level = account.Level;
    user.TableCoin = "0";
    user.CashPoints = *cash;
    return user;
}

// Accepts three kinds of address: the picture the account has now, an avatar in the catalogue, and
// an upload on this server. Anything else is refused, so a player cannot point others' clients at
// a foreign address.
bool BackendService::IsOfferedPicture(const Account& account, const std::string& address) const {
    // This comes first so that saving a profile unchanged works even when its picture is no longer
    // in the catalogue.
    if (address == account.Picture) return true;
    for (const AvatarCatalogue::Avatar& avatar : avatars_.Avatars()) {
        if (address == settings_.PublicAddress + AvatarCatalogue::AvatarPath + avatar.File) return true;
    }
    const std::string uploads = settings_.PublicAddress + PicturePath;
    // The prefix test has to come first: substr throws when its start lies beyond the end of a
    // shorter address. What follows the prefix must then pass as a picture's file name.
    return address.starts_with(uploads) && PictureCheck::IsFileName(std::string_view(address).substr(uploads.size()));
}

// The parts are joined as they are, without encoding, so the path must bring its own separators
// and the value must already be fit for a URL.
std::string BackendService::Link(const char* path, const std::string& value) const {
    return settings_.PublicAddress + path + value;
}
