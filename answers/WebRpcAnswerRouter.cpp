/*
 * Takes each back-end answer as raw text, finds which remote call it belongs to by searching for a
 * method name, and hands it to the handler of that call. A handler first parses the text into its
 * own record type, then passes the result on: to a screen controller's current instance, to the
 * stored and published player record, to a callback or event on the manager, or as a named
 * notification. No state is kept here between answers. The screens are looked up through their
 * static instance each time, since the lobby or the login screen may not exist when an answer
 * arrives.
 */
#include "answers/WebRpcAnswerRouter.h"

#include <any>
#include <charconv>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/GameLobbyHandler.h"
#include "login/GameLoginHandler.h"
#include "settings/Constants.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "session/QuorixUtils.h"
#include "session/WebRpcConstants.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"

namespace {
// Whole answers are the record or list itself; trimmed ones are a one-element array.
constexpr bool Whole = false;
constexpr bool Trimmed = true;

// The buy-chips answer carries its method name in lower case.
constexpr const char* REQUEST_BUY_CHIPS_ANSWER = "requestbuychips";

template <class Record>
std::optional<Record> Read(const std::string& answer, bool trimmed) {
    // The flag has to match the shape the back end uses for that call. Handlers see an unusable
    // answer as an empty optional, and except for the create-profile one they drop it without
    // telling the player.
    return JsonUtils::ReadAnswer<Record>(answer, trimmed);
}

// The record travels in a std::any that holds a copy of the dereferenced record's exact type, so
// changing the type posted under a name also means changing whoever unpacks it. Left out, the any
// is empty and the name alone is the message.
void Post(const Object* sender, const std::string& name, std::any record = {}) {
    NotificationCenter::DefaultCenter().PostNotification(sender, name, std::move(record));
}

// Calls a copy, so a handler that replaces its own slot does not destroy itself while it runs.
template <class Handler, class... Args>
void Call(const Handler& slot, Args&&... args) {
    // A slot nobody has filled is an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (!slot) return;
    Handler handler = slot;
    handler(std::forward<Args>(args)...);
}
}  // namespace

void WebRpcAnswerRouter::Install() { GameNetworkManager::SetAnswerRouter(&WebRpcAnswerRouter::Route); }

void WebRpcAnswerRouter::Route(GameNetworkManager& manager, const std::string& answer) {
    using Row = void (*)(GameNetworkManager&, const std::string&);
    // Order decides here: the first row whose name occurs in the answer wins and later rows are
    // not tried. An answer holding both the GET_LOBBY_NAME and the GET_TOURNAMENT_LIST text, for
    // instance, goes to the lobby-name handler. A new name that contains an existing one must
    // therefore stand above it, or the shorter name catches its answers.
    static constexpr std::pair<std::string_view, Row> rows[] = {
        {WebRpcConstants::GET_LOBBY_NAME, &WebRpcAnswerRouter::OnLobbyNameAnswer},
        {WebRpcConstants::CREATE_PROFILE, &WebRpcAnswerRouter::OnCreateProfileAnswer},
        {WebRpcConstants::GET_BONUS_TIME, &WebRpcAnswerRouter::OnBonusTimeAnswer},
        {WebRpcConstants::GET_REDEEM_BONUS, &WebRpcAnswerRouter::OnRedeemBonusAnswer},
        {WebRpcConstants::GET_USER_DATA, &WebRpcAnswerRouter::OnUserDataAnswer},
        {WebRpcConstants::UPDATE_NICK_NAME, &WebRpcAnswerRouter::OnNickNameAnswer},
        {WebRpcConstants::FORGET_PASSWORD, &WebRpcAnswerRouter::OnForgetPasswordAnswer},
        {WebRpcConstants::DEFAULT_USER_DATA, &WebRpcAnswerRouter::OnDefaultUserDataAnswer},
        {WebRpcConstants::GET_PLANE, &WebRpcAnswerRouter::OnPlanListAnswer},
        {WebRpcConstants::SEND_PLANE, &WebRpcAnswerRouter::OnPlanPurchaseAnswer},
        {WebRpcConstants::UPDATE_USER_IMAGE, &WebRpcAnswerRouter::OnProfilePicAnswer},
        {WebRpcConstants::GET_HOLDEM_TABLE_LIST, &WebRpcAnswerRouter::OnHoldemTableListAnswer},
        {WebRpcConstants::GET_TOURNAMENT_LIST, &WebRpcAnswerRouter::OnSitNGoTableListAnswer},
        {REQUEST_BUY_CHIPS_ANSWER, &WebRpcAnswerRouter::OnBuyChipsAnswer},
    };
    for (const auto& [name, row] : rows) {
        // The search covers the whole text and is case-sensitive, which is why the buy-chips row
        // needs its own lower-case spelling.
        if (answer.find(name) != std::string::npos) {
            row(manager, answer);
            return;
        }
    }
    Log::Debug("WebRpcAnswerRouter: back-end answer of no known method ignored");
}

void WebRpcAnswerRouter::OnLobbyNameAnswer(GameNetworkManager&, const std::string& answer) {
    const auto tables = Read<std::vector<JsonUtils::PlayNowTableModel>>(answer, Whole);
    // The first table of the list is the one joined, so an empty list has to be turned away before
    // front() is called.
    if (!tables || tables->empty()) return;
    if (GameLobbyHandler* lobby = GameLobbyHandler::instance) lobby->JoinPlayNowTable(tables->front());
}

// Works through the cases from worst to best, each one returning: an unreadable answer reports a
// failed login, an inactive account goes to the login screen without either login callback, a user
// with Facebookstatus set gets the success callback but is not stored, and everyone else is stored
// and shown on the current screen.
void WebRpcAnswerRouter::OnCreateProfileAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto user = Read<JsonUtils::UserPojo>(answer, Trimmed);
    if (!user) {
        Call(manager.OnLoginFail, std::string("Login Failed!"));
        return;
    }
    if (!user->IsActive) {
        if (GameLoginHandler* login = GameLoginHandler::instance) {
            login->InActivePlayer(user->LogoutMsg.value_or(""), user->IsEmailVerified, user->Email.value_or(""));
        }
        return;
    }
    // This runs before the record is saved below, so a success handler cannot count on finding the
    // new player's data in PlayerConfig yet.
    Call(manager.OnLoginScuccess, std::string("Game login success!"));
    if (user->Facebookstatus) {
        if (GameLoginHandler* login = GameLoginHandler::instance) login->AlreadyLogin();
        return;
    }
    PlayerDataModel record;
    record.SaveFromUserResponse(*user);
    PlayerConfig::SavePlayerData(record);
    QuorixUtils::SaveUserInQuorix();
    // Only the login and lobby scenes have something to refresh; in any other scene the player is
    // stored and nothing more happens.
    if (Preferences::Current_Scene_Type == Constants::Scene_Type_Login) {
        if (GameLoginHandler* login = GameLoginHandler::instance) login->OnCreateProfile();
    } else if (Preferences::Current_Scene_Type == Constants::Scene_Type_Lobby) {
        GameLobbyHandler* lobby = GameLobbyHandler::instance;
        // The lobby is given what PlayerConfig returns after the save, not the local record, and
        // is left alone if nothing comes back.
        const std::optional<PlayerDataModel> stored = PlayerConfig::GetPlayerData();
        if (lobby && stored) lobby->SetPlayerData(*stored);
    }
}

void WebRpcAnswerRouter::OnBonusTimeAnswer(GameNetworkManager& manager, const std::string& answer) {
    if (const auto bonus = Read<JsonUtils::BonusData>(answer, Trimmed)) Post(&manager, "GetBonusTime", *bonus);
}

void WebRpcAnswerRouter::OnRedeemBonusAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto bonus = Read<JsonUtils::BonusData>(answer, Trimmed);
    if (!bonus) return;
    const std::string& text = bonus->BonusCoins;
    int32_t coins = 0;
    // BonusCoins is text and must be an integer from its first character to its last. "250"
    // passes; "12.5" stops at the dot, so end falls short; an empty text or "3000000000", too
    // large for int32_t, sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), coins);
    if (error != std::errc() || end != text.data() + text.size()) {
        Log::Warning("WebRpcAnswerRouter: redeem-bonus answer whose BonusCoins is no integer; ignored");
        return;
    }
    // Zero and negative amounts are well-formed answers, so they end here without a warning and
    // without a notification.
    if (coins >= 1) Post(&manager, "RedeemBonus", *bonus);
}

void WebRpcAnswerRouter::OnUserDataAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto data = Read<JsonUtils::CommonUserData>(answer, Whole);
    if (!data) return;
    // An answer without a score entry leaves the published record untouched, but the rest of the
    // data is still saved and announced.
    if (!data->Score.empty()) {
        const JsonUtils::GetScorePojo& score = data->Score.front();
        // The lambda holds a reference into data, which lives only as long as this handler.
        QuorixUtils::UpdatePublishedRecord([&score](PlayerDataModel& record) {
            record.Score = score.Points;
            record.CashPoints = score.CashPoints;
        });
    }
    PlayerConfig::SaveCommonUserData(*data);
    // Posted last and without a record: receivers have to read the new values from the stores,
    // which are up to date by now.
    Post(&manager, "ScoreReceived");
}

void WebRpcAnswerRouter::OnNickNameAnswer(GameNetworkManager&, const std::string& answer) {
    const auto nickName = Read<JsonUtils::NickNameModel>(answer, Whole);
    GameLobbyHandler* lobby = GameLobbyHandler::instance;
    Text* label = lobby ? lobby->NameBox.Get() : nullptr;
    // Changes only the label on screen; the stored player record is not touched here.
    if (nickName && label) label->text = nickName->NickName;
}

void WebRpcAnswerRouter::OnForgetPasswordAnswer(GameNetworkManager&, const std::string& answer) {
    const auto result = Read<JsonUtils::UserPasswordForgetResponse>(answer, Whole);
    GameLoginHandler* login = GameLoginHandler::instance;
    if (!result || !login) return;
    if (GameObject* progress = login->ProgressDialog.Get()) progress->SetActive(false);
    GameObject* popup = login->ForgetPasswordPopup.Get();
    // On success the form is closed and emptied and the web login panel comes forward; on refusal
    // the popup is shown again for another try. The message below appears in both cases, and each
    // widget is checked on its own because any of them may be gone.
    if (result->IsStatus) {
        if (popup) popup->SetActive(false);
        if (InputField* email = login->Forget_EmailId.Get()) email->SetText("");
        if (GameObject* webLogin = login->WebLoginPanel.Get()) webLogin->SetActive(true);
    } else if (popup) {
        popup->SetActive(true);
    }
    login->ShowForgetPasswaord(result->Msg);
}

void WebRpcAnswerRouter::OnDefaultUserDataAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto common = Read<JsonUtils::CommonUserDataPojo>(answer, Whole);
    if (!common) return;
    PlayerConfig::SaveCommonData(*common);
    Post(&manager, "SignUpBenefit");
}

void WebRpcAnswerRouter::OnPlanListAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto plans = Read<JsonUtils::PlanPurchagePojo>(answer, Whole);
    if (!plans) return;
    // The same plan list goes out under two names, each post with its own copy, so a receiver of
    // one does not depend on the other.
    Post(&manager, "SetBuyList", *plans);
    Post(&manager, "IAPPlanList", *plans);
}

void WebRpcAnswerRouter::OnPlanPurchaseAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto score = Read<JsonUtils::GetScorePojo>(answer, Trimmed);
    if (!score) return;
    // Goes out before the published record changes, so receivers should take the score from the
    // posted record.
    Post(&manager, "UpdateUserData", *score);
    // Overwrites the saved purchase data with a default-built record, so the finished purchase
    // does not stay stored.
    PlayerConfig::SaveIAPData(JsonUtils::IAPDataPojo{});
    QuorixUtils::UpdatePublishedRecord([&score](PlayerDataModel& record) { record.Score = score->Points; });
}

void WebRpcAnswerRouter::OnProfilePicAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto avatar = Read<JsonUtils::AvtarPojo>(answer, Trimmed);
    if (!avatar) return;
    // Unlike the plan purchase, the record changes first, so receivers of the notification below
    // already find the new picture address in it.
    QuorixUtils::UpdatePublishedRecord([&avatar](PlayerDataModel& record) { record.ProfilePicUrl = avatar->Image; });
    Post(&manager, "UpdateImageProfilePic", *avatar);
}

void WebRpcAnswerRouter::OnHoldemTableListAnswer(GameNetworkManager&, const std::string& answer) {
    // Not const, so that the list can be moved into the lobby. An empty list is passed on as well,
    // unlike in the play-now handler.
    auto tables = Read<std::vector<JsonUtils::HoldemNoLimitTableModel>>(answer, Whole);
    if (!tables) return;
    if (GameLobbyHandler* lobby = GameLobbyHandler::instance) lobby->AssignHoldemTableData(std::move(*tables));
}

void WebRpcAnswerRouter::OnSitNGoTableListAnswer(GameNetworkManager&, const std::string& answer) {
    auto tables = Read<std::vector<JsonUtils::Tournaments>>(answer, Whole);
    if (!tables) return;
    if (GameLobbyHandler* lobby = GameLobbyHandler::instance) lobby->AssignTournamentsInfo(std::move(*tables));
}

void WebRpcAnswerRouter::OnBuyChipsAnswer(GameNetworkManager& manager, const std::string& answer) {
    const auto response = Read<JsonUtils::GetBuyChipsResponse>(answer, Whole);
    if (!response) return;
    GamePopup* popups = GamePopup::Instance();
    // Stops the progress display before the result is looked at, so that it ends for a refusal as
    // well as for a success.
    if (popups) popups->StopProgress();
    if (response->Status) {
        manager.eventBuyChipsResponse.Invoke(*response);
    } else if (popups) {
        popups->ShowAlert(response->Msg);
    }
}
