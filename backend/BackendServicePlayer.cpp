// The signed-in player's own data: user data ("getuserdatanew"), nickname, profile picture and
// the periodic bonus.
#include <vector>

#include "backend/AccountRules.h"
#include "backend/BackendService.h"
#include "engine/json/Json.h"
#include "net/WebRpcConstants.h"

namespace {
using Rule = CallParameters::Rule;

constexpr Rule kUserIdRule{"UserId", CallParameters::MaxAccountIdDigits};
constexpr Rule kUserDataRules[] = {kUserIdRule, {"AppVersion", 32}, {"SessionKey", SessionKeys::MaxKeyBytes}};
constexpr Rule kNickNameRules[] = {kUserIdRule, {"NickName", AccountRules::MaxNameBytes}};
constexpr Rule kPictureRules[] = {kUserIdRule, {"PicUrl", AccountRules::MaxPictureBytes}};
constexpr Rule kUserIdRules[] = {kUserIdRule};

constexpr const char* kSessionEnded = "You have signed in on another device. Please sign in again.";

// The "UserId" an answer repeats: only one that is an account id, never a client's other text.
std::string AnsweredUserId(const CallParameters& parameters) {
    const std::string& text = parameters.Text("UserId");
    return CallParameters::AccountId(text) ? text : std::string();
}

// The bonus record of a refusal: "0" coins and no times, so the client collects nothing and
// starts no countdown.
std::string NoBonus(const CallParameters& parameters, const char* method) {
    WebRpcAnswerRecords::BonusData bonus;
    bonus.UserId = AnsweredUserId(parameters);
    bonus.BonusCoins = "0";
    bonus.Method = method;
    return Json::Write(std::vector<WebRpcAnswerRecords::BonusData>{bonus});
}
}  // namespace

BackendAnswer BackendService::GetUserData(const Request& request) {
    const char* method = WebRpcConstants::GET_USER_DATA;
    // Malformed calls get a record without a score entry, which changes nothing on the client;
    // a call for an account that is not the caller's gets the session-ended entry, which sends
    // the player back to sign in.
    if (auto problem = request.Parameters.Check(kUserDataRules))
        return Refuse(request, Refusal{BadRequest, *problem}, Json::Write(Records::CommonUserData{}));
    if (request.BySessionKey && !request.Caller) return GetUserDataBySessionKey(request);
    const Result<Account, Refusal> account = OwnAccount(request, true);
    if (!account) {
        if (account.Error().Code == BadRequest)
            return Refuse(request, account.Error(), Json::Write(Records::CommonUserData{}));
        Records::GetScorePojo ended;
        ended.Method = method;
        ended.IsSessionKey = "0";
        ended.SessionError = account.Error().Message;
        Records::CommonUserData data;
        data.Score.push_back(std::move(ended));
        return Refuse(request, account.Error(), Json::Write(data));
    }
    std::optional<Records::GetScorePojo> score = ScoreOf(account.Value(), method);
    const Result<BonusState, BonusSchedule::Error> state = bonus_.State(account->Id);
    std::optional<Records::BonusData> bonus = state ? BonusOf(account.Value(), state.Value(), state->Coins, method)
                                                    : std::nullopt;
    if (!score || !bonus)
        return Refuse(request, RefusalOf(AccountError::Storage), Json::Write(Records::CommonUserData{}));
    const bool current = sessions_.IsCurrent(account->Id, request.Parameters.Text("SessionKey"));
    score->IsSessionKey = current ? "1" : "0";
    if (!current) score->SessionError = kSessionEnded;

    Records::CommonUserData data;
    data.AvatarImage = AvatarsOf(method);
    data.Score.push_back(*std::move(score));
    data.bonustime.push_back(*std::move(bonus));
    return BackendAnswer{0, Json::Write(data)};
}

BackendAnswer BackendService::GetUserDataBySessionKey(const Request& request) {
    // Only the account's current key makes the caller that account; any other key learns nothing
    // of the account and gets the answer of a replaced key, which sends the player to sign in.
    const std::optional<Account> account =
        SessionAccount(request.Parameters.Text("UserId"), request.Parameters.Text("SessionKey"));
    if (!account) {
        Records::GetScorePojo ended;
        ended.Method = WebRpcConstants::GET_USER_DATA;
        ended.IsSessionKey = "0";
        ended.SessionError = kSessionEnded;
        Records::CommonUserData data;
        data.Score.push_back(std::move(ended));
        return Refuse(request, Refusal{NotAllowed, "the session key is not the account's current one"},
                      Json::Write(data));
    }
    BackendAnswer answer = GetUserData(Request{request.Method, request.Parameters, account->Id, false});
    if (answer.ReturnCode == 0) answer.SignedInAs = std::to_string(account->Id);
    return answer;
}

BackendAnswer BackendService::UpdateNickName(const Request& request) {
    // The answer always carries the nickname in force, which the lobby's label shows.
    const auto answer = [&](const std::string& nickname, bool status, const std::string& message) {
        return Json::Write(Records::NickNameModel{AnsweredUserId(request.Parameters), nickname, status, message,
                                                  WebRpcConstants::UPDATE_NICK_NAME});
    };
    const auto refuse = [&](const Refusal& refusal) {
        const std::optional<Account> caller = request.Caller ? accounts_.Find(*request.Caller) : std::nullopt;
        return Refuse(request, refusal, answer(caller ? caller->Nickname : "", false, refusal.Message));
    };
    if (auto problem = request.Parameters.Check(kNickNameRules)) return refuse(Refusal{BadRequest, *problem});
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return refuse(account.Error());
    const Result<Account, AccountError> changed =
        accounts_.SetNickname(account->Id, request.Parameters.Text("NickName"));
    if (!changed) return refuse(RefusalOf(changed.Error()));
    return BackendAnswer{0, answer(changed->Nickname, true, "Your nickname is now " + changed->Nickname + ".")};
}

BackendAnswer BackendService::UpdateProfilePic(const Request& request) {
    // The client takes the answer's picture whatever happened, so a refusal answers with the
    // picture in force.
    const auto answer = [&](const std::string& picture) {
        return Json::Write(
            std::vector<Records::AvtarPojo>{Records::AvtarPojo{picture, WebRpcConstants::UPDATE_USER_IMAGE, ""}});
    };
    const auto refuse = [&](const Refusal& refusal) {
        const std::optional<Account> caller = request.Caller ? accounts_.Find(*request.Caller) : std::nullopt;
        return Refuse(request, refusal, answer(caller ? caller->Picture : ""));
    };
    if (auto problem = request.Parameters.Check(kPictureRules)) return refuse(Refusal{BadRequest, *problem});
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return refuse(account.Error());
    const std::string& address = request.Parameters.Text("PicUrl");
    // Only pictures the back end offers or serves: every player at a table downloads it.
    if (!IsOfferedPicture(account.Value(), address))
        return refuse(Refusal{BadRequest, AccountErrorText(AccountError::InvalidPicture)});
    const Result<Account, AccountError> changed = accounts_.SetPicture(account->Id, address);
    if (!changed) return refuse(RefusalOf(changed.Error()));
    return BackendAnswer{0, answer(changed->Picture)};
}

BackendAnswer BackendService::GetBonusTime(const Request& request) {
    const char* method = WebRpcConstants::GET_BONUS_TIME;
    const auto refuse = [&](const Refusal& refusal) {
        return Refuse(request, refusal, NoBonus(request.Parameters, method));
    };
    if (auto problem = request.Parameters.Check(kUserIdRules)) return refuse(Refusal{BadRequest, *problem});
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return refuse(account.Error());
    const Result<BonusState, BonusSchedule::Error> state = bonus_.State(account->Id);
    const std::optional<Records::BonusData> bonus =
        state ? BonusOf(account.Value(), state.Value(), state->Coins, method) : std::nullopt;
    if (!bonus) return refuse(RefusalOf(AccountError::Storage));
    return BackendAnswer{0, Json::Write(std::vector<Records::BonusData>{*bonus})};
}

BackendAnswer BackendService::RedeemBonus(const Request& request) {
    const char* method = WebRpcConstants::GET_REDEEM_BONUS;
    const auto refuse = [&](const Refusal& refusal) {
        return Refuse(request, refusal, NoBonus(request.Parameters, method));
    };
    if (auto problem = request.Parameters.Check(kUserIdRules)) return refuse(Refusal{BadRequest, *problem});
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return refuse(account.Error());
    const Result<BonusSchedule::Collected, BonusSchedule::Error> collected = bonus_.Collect(account->Id);
    if (!collected && collected.Error() == BonusSchedule::Error::NotDue) {
        // Not due yet: the current times and no coins, as an answer (the client asked too early).
        const Result<BonusState, BonusSchedule::Error> state = bonus_.State(account->Id);
        const std::optional<Records::BonusData> bonus =
            state ? BonusOf(account.Value(), state.Value(), Decimal(0), method) : std::nullopt;
        if (!bonus) return refuse(RefusalOf(AccountError::Storage));
        return BackendAnswer{0, Json::Write(std::vector<Records::BonusData>{*bonus})};
    }
    if (!collected) return refuse(RefusalOf(AccountError::Storage));
    const std::optional<Records::BonusData> bonus =
        BonusOf(account.Value(), collected->After, collected->Credit.Amount, method);
    if (!bonus) return refuse(RefusalOf(AccountError::Storage));
    return BackendAnswer{0, Json::Write(std::vector<Records::BonusData>{*bonus})};
}
