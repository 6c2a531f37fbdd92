/*
 * Runs the lobby screen: it fills the header from the stored player record, keeps asking the back
 * end for fresh user data, and opens popups, panels and the table scene. Start shows the stored
 * record, wires the buttons and begins the repeated requests. Notifications come in through
 * OnNotification, and the score and profile handlers write the new values to the stored record
 * before SetPlayerData redraws from it. The progress dialog is paired with a timeout routine that
 * brings the player back when no room opens.
 */
#include "lobby/GameLobbyHandler.h"

#include <cctype>
#include <map>
#include <optional>
#include <string_view>

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/Picture.h"
#include "lobby/BuyInPopUp.h"
#include "lobby/ConfigurePrivateTable.h"
#include "lobby/PokerHorizontalScrollSnap.h"
#include "media/ImagePicker.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "ui/AlertDialogController.h"
#include "ui/Delayed.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"
#include "ui/Utilities.h"

// Set in Start, not in OnEnable, and cleared in OnDestroy, so it is null before Start and users
// must test it.
GameLobbyHandler* GameLobbyHandler::instance = nullptr;

namespace {
constexpr float UserDataSeconds = 5.f;
constexpr float BottomBarSpacing = 250.f;
// This limit is in seconds and the next in milliseconds: 6000 s is 100 minutes, 100000 ms is 100
// seconds.
constexpr float KeepAliveInBackgroundSeconds = 6000.f;
constexpr int DisconnectTimeoutMilliseconds = 100000;

void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* target = label.Get()) target->text = text;
}

// Just the first argument is folded, so the second must already be lower case. The cast matters
// because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(const std::string& text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    }
    return true;
}

// OnEnable and OnDisable both walk this list, which keeps registration and removal matched. A name
// added here also needs a branch in OnNotification, which ignores names it does not know.
const char* const ObservedNotifications[] = {
    GameLobbyHandler::GetBonusTime,          GameLobbyHandler::RedeemBonus,    GameLobbyHandler::AddBonusData,
    GameLobbyHandler::SCORE_RECEIVED,        GameLobbyHandler::UpdateUserData, GameLobbyHandler::UpdateImage,
    GameLobbyHandler::UpdateImageProfilePic,
};
}  // namespace

void GameLobbyHandler::OnEnable() {
    if (GameObject* bar = PanelBottom.Get()) {
        if (auto* layout = bar->GetComponent<HorizontalLayoutGroup>()) layout->spacing = BottomBarSpacing;
    }
    NotificationCenter& center = NotificationCenter::DefaultCenter();
    for (const char* name : ObservedNotifications) center.AddObserver(this, &GameLobbyHandler::OnNotification, name);
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        // The returned token is kept so that OnDisable can remove this one listener and leave
        // those of others in place.
        buyChipsListener = manager->eventBuyChipsResponse.AddListener(Bind(this, &GameLobbyHandler::BuyChipsResponse));
    }
    LobbyScreen::SetCurrent(this);
}

void GameLobbyHandler::OnDisable() {
    NotificationCenter& center = NotificationCenter::DefaultCenter();
    for (const char* name : ObservedNotifications) center.RemoveObserver(this, &GameLobbyHandler::OnNotification, name);
    StopHoldemTableUpdate();
    // The token is empty if there was no manager when the lobby was enabled; then there is nothing
    // to remove.
    if (GameNetworkManager* manager = GameNetworkManager::Instance; manager && buyChipsListener) {
        manager->eventBuyChipsResponse.RemoveListener(*buyChipsListener);
    }
    buyChipsListener.reset();
}

void GameLobbyHandler::OnDestroy() {
    LobbyScreen::ClearCurrent(this);
    // The comparison protects a newer lobby: if another one has already put itself here,
    // destroying this one must not clear it.
    if (instance == this) instance = nullptr;
}

// One observer method for the seven names, so that each registration is keyed by its name.
void GameLobbyHandler::OnNotification(const Notification& notification) {
    const std::string& name = notification.name;
    const Object* sender = notification.sender;
    // The payload travels on untyped, and a handler that needs it has to cast it to the type it
    // expects.
    if (name == GetBonusTime) {
        GetBonusData(sender, notification.data);
    } else if (name == RedeemBonus) {
        GetBonusRedeemData(sender, notification.data);
    } else if (name == AddBonusData) {
        AddBonusCoin(sender, notification.data);
    } else if (name == SCORE_RECEIVED) {
        ScoreUpdate(sender, notification.data);
    } else if (name == UpdateUserData) {
        UpdateUserprofileData(sender, notification.data);
    } else if (name == UpdateImage) {
        UpdateAvtarImage(sender, notification.data);
    } else if (name == UpdateImageProfilePic) {
        UpdateUserProfileImage(sender, notification.data);
    }
}

void GameLobbyHandler::Start() {
    SetLabel(profileStatus, "");
    Delayed::Function(Bind(this, &GameLobbyHandler::SetLobbyScrollUI), 0.1f);
    if (Button* ok = Button_Ok_Alert.Get()) ok->onClick.AddListener(Bind(this, &GameLobbyHandler::ButtonOkAlertPopup));
    if (MultiplayerClient* client = GameNetworkManager::Client()) {
        client->SetKeepAliveInBackground(KeepAliveInBackgroundSeconds);
        client->SetDisconnectTimeout(DisconnectTimeoutMilliseconds);
    }
    instance = this;
    Preferences::Current_Scene_Type = Constants::Scene_Type_Lobby;
    // The stored record fills the header at once, before any answer to the request sent further
    // down.
    if (std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData()) {
        SetPlayerData(*record);
    } else {
        Log::Warning("GameLobbyHandler: no stored player record; the header keeps its texts");
    }
    getBonusTime();
    WireButtons();
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->RegisterRequiredEvents(Bind(this, &GameLobbyHandler::MyconnectionLost), nullptr, nullptr, nullptr);
    } else {
        Log::Warning("GameLobbyHandler: no session manager; the connection is not watched");
    }
    // Asked for directly because the repeating routine waits before its first request; without
    // this call the first one would go out 5 seconds later.
    GetUserData();
    userDataRoutine = StartCoroutine(GetUserDataRepeat());
}

void GameLobbyHandler::ShowPopup(PopupType type) {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowGamePopUp(type, nullptr);
}

void GameLobbyHandler::WireButtons() {
    // The flag decides whether the click sound comes before the action. The listener captures
    // action and flag by value, since it outlives this call.
    auto wire = [this](const Ref<Button>& button, auto action, bool click) {
        Button* target = button.Get();
        if (!target) return;
        target->onClick.AddListener(Bind(this, [this, action, click] {
            if (click) Utilities::PlayButtonClick();
            (this->*action)();
        }));
    };
    wire(Button_PlayNow, &GameLobbyHandler::OnClickPlayNow, false);
    wire(Button_Omaha, &GameLobbyHandler::OnClickOmaha, false);
    wire(Button_PrivateTable, &GameLobbyHandler::OnClickPrivateTable, false);
    wire(Button_HoldemTables, &GameLobbyHandler::OnClickHoldemTables, false);
    wire(Button_SitNGo, &GameLobbyHandler::OnClickSitNGo, false);
    wire(Button_Bonus, &GameLobbyHandler::BonusClick, true);
    wire(Button_BuyChips, &GameLobbyHandler::GetPlanList, true);
    auto popup = [this](const Ref<Button>& button, PopupType type) {
        if (Button* target = button.Get()) {
            // The type is captured by value, as the parameter is gone by the time the button is
            // pressed.
            target->onClick.AddListener(Bind(this, [this, type] {
                Utilities::PlayButtonClick();
                ShowPopup(type);
            }));
        }
    };
    popup(Button_Info, PopupType::POPUP_INFO);
    popup(Button_Setting, PopupType::POPUP_SETTING);
    popup(Button_FreeChips, PopupType::POPUP_FREE_CHIPS);
    // The VIP club has no popup of its own in this version: its button offers the free chips.
    popup(Button_VIPClub, PopupType::POPUP_FREE_CHIPS);
    if (Button* profile = Button_ProfileImage.Get()) {
        profile->onClick.AddListener(Bind(this, [this] {
            // Keep this order: an observer that registers as the popup opens would miss a
            // notification posted before it.
            ShowPopup(PopupType::POPUP_AVTAR_PROFILE);
            NotificationCenter::DefaultCenter().PostNotification(this, "GetAvtarList");
        }));
    }
    // No lobby control signs in or out in this version: the button answers with its click only.
    if (Button* signIn = Button_FBLogin.Get()) signIn->onClick.AddListener([] { Utilities::PlayButtonClick(); });
}

// Needs both a stored record and a client. A failed attempt is just logged, and the repeating
// routine tries again on its next round.
void GameLobbyHandler::GetUserData() {
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!record || !client) {
        Log::Warning("GameLobbyHandler: user data not asked for (", record ? "no service" : "no player record", ")");
        return;
    }
    const std::map<std::string, std::string> parameters = {
        {"UserId", record->UserID},
        {"AppVersion", Engine::Current().GetDevice().ApplicationVersion()},
        {"SessionKey", record->SessionKey},
    };
    if (!client->WebRpc(WebRpcConstants::GET_USER_DATA, parameters)) {
        Log::Warning("GameLobbyHandler: getuserdatanew not sent");
    }
}

// Has no end of its own and runs until it is stopped. The wait counts from the last request, not
// from its answer, so a slow answer does not hold back the next request.
Routine GameLobbyHandler::GetUserDataRepeat() {
    while (true) {
        co_await WaitSeconds{UserDataSeconds};
        GetUserData();
    }
}

void GameLobbyHandler::SetPlayerData(const PlayerDataModel& record) {
    // A record without an Action reads as empty and so shows "Logout"; only the exact text "Login"
    // shows "Login".
    SetLabel(FbSignoutText, record.Action.value_or("") == "Login" ? "Login" : "Logout");
    // A Score that cannot be parsed leaves the chips label as it was, while the other labels are
    // still updated.
    if (const std::optional<Decimal> score = Decimal::ParseLoose(record.Score)) {
        SetLabel(Text_PlayerChips, Utilities::GetCoinsInWord(*score));
    } else {
        Log::Warning("GameLobbyHandler: player record Score is no number; chips label kept");
    }
    SetLabel(Cash_PlayerChips, Utilities::GetCoinsInWord(record.CashPoints));
    SetLabel(UserName, record.UserName);
    SetLabel(UserID, record.UserID);
    ImagePicker::userId = record.UserID;
    ShowProfilePicture(record.ProfilePicUrl);
}

// Safe to call with every user data answer in terms of traffic: the address is remembered once its
// picture shows, and a repeat returns early. An empty address never takes that shortcut.
void GameLobbyHandler::ShowProfilePicture(const std::string& address) {
    // The user data comes every 5 seconds with the same address: a picture already shown from it
    // is not fetched again (a changed picture always gets a new address).
    if (!address.empty() && address == shownPictureAddress_) return;
    Utilities::DownloadTexture2DWithURL(
        address,
        Bind(this,
             [this](std::shared_ptr<const Picture> picture, const std::string& from) {
                 // A picture of 50 pixels or less either way is no profile picture: keep what shows.
                 if (!picture || picture->Width() <= 50 || picture->Height() <= 50) return;
                 for (const Ref<Image>& image : {UserProfile, SettingsProfileImage}) {
                     if (Image* target = image.Get()) target->ShowPicture(picture);
                 }
                 // Remembered only after the picture is shown, so one that was too small is
                 // fetched again with the next user data.
                 shownPictureAddress_ = from;
             }),
        Bind(this, [this](const std::string& /*reason*/) {
            for (const Ref<Image>& image : {UserProfile, SettingsProfileImage}) {
                if (Image* target = image.Get()) target->sprite = DefaultProfilePicture;
            }
            // The default picture is showing now, so the address must be forgotten, or a later
            // call with it would return early and never replace the default.
            shownPictureAddress_.clear();
        }));
}

Image* GameLobbyHandler::ProfileImage() { return UserProfile.Get(); }

void GameLobbyHandler::ShowProfileStatus(const std::string& message, float delay) {
    SetLabel(profileStatus, message);
    if (GameObject* strip = statusOBJ.Get()) strip->SetActive(true);
    // Ends the countdown of an earlier message. With 3 s delays, a message shown 2 s after another
    // stays until second 5 instead of vanishing at second 3.
    StopCoroutine(statusRoutine);
    statusRoutine = StartCoroutine(HideStatusLater(delay));
}

Routine GameLobbyHandler::HideStatusLater(float delay) {
    co_await WaitSeconds{delay};
    HideProfileStatus();
}

void GameLobbyHandler::HideProfileStatus() {
    if (GameObject* strip = statusOBJ.Get()) strip->SetActive(false);
}

bool GameLobbyHandler::IsAlertDialogShown() const {
    const GameObject* dialog = AlertDialog.Get();
    return dialog && dialog->ActiveSelf();
}

// Without a dialog or its controller the message goes to the log and the ok action is never run,
// so callers cannot count on it.
void GameLobbyHandler::ShowAlertDialog(const std::string& message, std::function<void()> ok) {
    GameObject* dialog = AlertDialog.Get();
    AlertDialogController* controller = dialog ? dialog->GetComponent<AlertDialogController>() : nullptr;
    if (!controller) {
        Log::Warning("GameLobbyHandler: no alert dialog for: ", message);
        return;
    }
    controller->Show(message, std::move(ok));
}

// Ignores the payload and reads the stored common user data, which therefore has to be saved
// before SCORE_RECEIVED is posted.
void GameLobbyHandler::ScoreUpdate(const Object*, const std::any&) {
    const std::optional<JsonUtils::CommonUserData> common = PlayerConfig::GetCommonUserData();
    if (!common || common->Score.empty()) {
        Log::Warning("GameLobbyHandler: user data without a score entry; nothing updated");
        return;
    }
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!record) {
        Log::Warning("GameLobbyHandler: user data arrived without a stored player record");
        return;
    }
    // The first score entry is the one used; the emptiness check above makes front() valid.
    const JsonUtils::GetScorePojo& score = common->Score.front();
    // The stored record is loaded, changed in these fields and saved whole, so its other fields,
    // such as the session key, survive.
    record->Score = score.Points;
    record->UserName = score.Name;
    record->PlayerId = score.PlayerId;
    record->TableCoin = score.TableCoin;
    record->CashPoints = score.CashPoints;
    record->AgentId = score.AgentId;
    record->IsAgentActive = score.IsAgentActive;
    PlayerConfig::SavePlayerData(*record);
    SetPlayerData(*record);

    // An empty flag counts as active, and the letter case does not matter: "False" also brings up
    // the dialog.
    if (!score.IsActive.empty() && EqualsIgnoringCase(score.IsActive, "false")) {
        ShowAlertDialog(score.StatusMessage, Bind(this, [this] {
                            if (GameObject* dialog = AlertDialog.Get()) dialog->SetActive(false);
                            if (auto* controller = AlertDialog ? AlertDialog->GetComponent<AlertDialogController>()
                                                               : nullptr) {
                                if (Button* ok = controller->ButtonOk.Get()) ok->onClick.RemoveAllListeners();
                            }
                            Engine::Current().Scenes().LoadScene(Constants::Scene_Type_Login);
                        }));
    }
    // The last test keeps this message from replacing a dialog that is already on screen, such as
    // the one for an inactive player.
    if (!score.IsSessionKey.empty() && score.IsSessionKey == "0" && !IsAlertDialogShown()) {
        ShowAlertDialog(score.SessionError,
                        [] { Engine::Current().Scenes().LoadSceneAsync(Constants::Scene_Type_Login); });
    }
    BonusData();
}

void GameLobbyHandler::UpdateUserprofileData(const Object*, const std::any& data) {
    // The pointer form of any_cast gives null for an empty or differently typed payload instead of
    // throwing, so the check below handles both.
    const auto* score = std::any_cast<JsonUtils::GetScorePojo>(&data);
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!score || !record) {
        Log::Warning("GameLobbyHandler: ", score ? "no stored player record" : "UpdateUserData without its record");
        return;
    }
    record->Score = score->Points;
    // Just Score and Hammer are taken over here; name, cash and the rest stay as stored, unlike in
    // ScoreUpdate.
    record->Hammer = score->Hammer;
    PlayerConfig::SavePlayerData(*record);
    SetPlayerData(*record);
}

void GameLobbyHandler::MusicAction(GameObject& button) {
    const bool on = !Preferences::GetIsMusic();
    // The new value is saved and then drawn, so button and preference agree.
    Preferences::SetIsMusic(on);
    Utilities::SetOnOffButton(&button, on);
}

void GameLobbyHandler::SetLobbyScrollUI() {
    // Start runs this 0.1 s later, when the carousel may no longer exist.
    PokerHorizontalScrollSnap* carousel = pokerHorizontalScrollSnap.Get();
    if (!carousel) return;
    carousel->ResetChildsPivotToCenter();
    carousel->RefreshItems();
    carousel->UpdateVisible();
    carousel->UpdateLayout();
}

// Reads the dialog itself rather than a flag kept here, so progress started directly through
// GamePopup counts too.
bool GameLobbyHandler::IsProgressShown() {
    GamePopup* popups = GamePopup::Instance();
    GameObject* progress = popups ? popups->ProgressDialog.Get() : nullptr;
    return progress && progress->ActiveSelf();
}

void GameLobbyHandler::StartProgress() {
    if (GamePopup* popups = GamePopup::Instance()) popups->StartProgress();
    // Each start gets the full waiting time; a countdown left from an earlier request would
    // otherwise cut the new one short.
    StopCoroutine(progressTimeout);
    progressTimeout = StartCoroutine(ProgressTimeout());
}

void GameLobbyHandler::StopProgress() {
    // Ends the countdown with the dialog, so that it cannot run out on a later one that was
    // started directly through GamePopup.
    StopCoroutine(progressTimeout);
    if (GamePopup* popups = GamePopup::Instance()) popups->StopProgress();
}

// An answer that is never routed (an empty play-now list) or a room that never opens must not
// leave the player under the progress dialog: give up, say so, and go back to the lobby. A room
// that did open is the table's from then on, with its own loader; the dialog just goes.
Routine GameLobbyHandler::ProgressTimeout() {
    co_await WaitSeconds{RequestTimeoutSeconds};
    // The dialog may have been closed without StopProgress; then the wait is over and nothing
    // needs undoing.
    if (!IsProgressShown()) co_return;
    GamePopup* popups = GamePopup::Instance();
    // Goes to GamePopup and not to this class's StopProgress, which would stop the very routine
    // running here.
    if (popups) popups->StopProgress();
    MultiplayerClient* client = GameNetworkManager::Client();
    const GameObject* table = GameScene.Get();
    // Success needs both a joined room and a visible table. A room joined while the table is
    // hidden counts as failure and is left below.
    if (client && client->InRoom() && table && table->ActiveSelf()) co_return;
    Log::Warning("GameLobbyHandler: no answer within ", RequestTimeoutSeconds, " s; back to the lobby");
    ShowGameScene(false);
    if (client && client->InRoom()) client->LeaveRoom(false);
    if (popups) popups->ShowAlert(NoAnswerMessage);
}

// Switches the table's object on or off and nothing more; joining or leaving a room is a separate
// step for the caller.
void GameLobbyHandler::ShowGameScene(bool shown) {
    if (GameObject* table = GameScene.Get()) table->SetActive(shown);
}

bool GameLobbyHandler::IsHoldemListShown() {
    const GameObject* list = TexasHoldemTables.Get();
    return list && list->ActiveSelf();
}

bool GameLobbyHandler::IsBuyInPanelShown() {
    const GameObject* holder = BuyInPopUp.Get();
    return holder && holder->ActiveSelf();
}

void GameLobbyHandler::CancelBuyIn() {
    if (GameObject* holder = BuyInPopUp.Get()) {
        // The leading :: names the class, because inside this handler the plain name means the
        // member that holds the panel.
        if (auto* popup = holder->GetComponent<::BuyInPopUp>()) {
            popup->OnClickCancel();
            // OnClickCancel hides the panel and restarts the table updates itself, so returning
            // here avoids a second start. Without the component, the lines below do both.
            return;
        }
        holder->SetActive(false);
    }
    StartHoldemTableUpdate();
}

bool GameLobbyHandler::IsPrivateTableFormShown() {
    const GameObject* panel = PrivateTableConfiguration.Get();
    return panel && panel->ActiveSelf();
}

void GameLobbyHandler::HidePrivateTableForm() {
    // Hiding is enough to discard the choices, as ConfigurePrivateTable resets its slider and
    // seats when enabled again.
    if (GameObject* panel = PrivateTableConfiguration.Get()) panel->SetActive(false);
}
