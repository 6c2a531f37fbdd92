// The bonus button's countdown, the bonus popup and the collected bonus.
#include <any>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/BackendCall.h"
#include "lobby/BonusOverlay.h"
#include "lobby/BonusPopup.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/PopupActions.h"
#include "lobby/ServerDate.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"
#include "ui/NotificationCenter.h"

namespace {
constexpr const char* GetBonusText = "Get Bonus";
constexpr int64_t MicrosPerSecond = 1'000'000;

// "{0:D2}:{1:D2}:{2:D2}" of the hours part (0 to 23), the minutes and the seconds of `remaining`.
std::string CountdownText(int64_t remainingMicros) {
    // Whole seconds only, the fraction dropped: 3,725,900,000 microseconds give 3725 seconds and
    // the text "01:02:05". In the last second before the end the label therefore reads "00:00:00"
    // while the bonus is not yet due.
    const int64_t seconds = remainingMicros / MicrosPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600 % 24),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Folds two tests into one, so that a caller need only check for null: no client at all, or a
// client that is not connected.
MultiplayerClient* ConnectedClient() {
    MultiplayerClient* client = GameNetworkManager::Client();
    return client && client->IsConnected() ? client : nullptr;
}

template <class Record>
const Record* RecordOf(const std::any& record, const char* notification) {
    // The pointer form of any_cast gives null for an empty record or one of another type, where
    // the reference form would throw. The type must match exactly. The result points into
    // `record`, so it may be used only as long as that lives.
    const Record* found = std::any_cast<Record>(&record);
    if (!found) Log::Warning("GameLobbyHandler: \"", notification, "\" came without its record; ignored");
    return found;
}
}  // namespace

void GameLobbyHandler::getBonusTime() {
    BackendCall::Send(WebRpcConstants::GET_BONUS_TIME, {{"UserId", BackendCall::UserId()}});
}

void GameLobbyHandler::GetRedeemBonus() {
    BackendCall::Send(WebRpcConstants::GET_REDEEM_BONUS, {{"UserId", BackendCall::UserId()}});
}

// Takes both times from the server's answer, so the device's own clock plays no part. Both dates
// are read before anything changes: an unreadable one leaves a running countdown and its times as
// they were. On Due nothing is shown here, because the callers differ: GetBonusData opens the
// popup, BonusData only marks the button.
GameLobbyHandler::BonusState GameLobbyHandler::StartBonusCountdown(const JsonUtils::BonusData& bonus) {
    const std::optional<int64_t> now = ServerDate::Parse(bonus.CurrentDate);
    const std::optional<int64_t> end = ServerDate::Parse(bonus.UpComingRedeemOn);
    if (!now || !end) {
        Log::Warning("GameLobbyHandler: bonus dates that cannot be read; no countdown");
        return BonusState::Unreadable;
    }
    // A due bonus ends the countdown of an earlier answer, which would otherwise still count.
    StopCoroutine(BonusCountdownRoutine);
    // Equal times count as due, which matches the `<` test in BonusCountdown.
    if (*now >= *end) return BonusState::Due;
    isBonus = false;
    if (GameObject* picture = GetBonusImg.Get()) picture->SetActive(false);
    // Both times must be in place before the routine starts, since its first pass already compares
    // them.
    BonusNow = *now;
    BonusEnd = *end;
    BonusCountdownRoutine = StartCoroutine(BonusCountdown());
    return BonusState::CountingDown;
}

Routine GameLobbyHandler::BonusCountdown() {
    for (bool first = true;; first = false) {
        // The first pass skips this, so the label starts at exactly the server's remaining time.
        // Each later pass adds the time of one frame.
        if (!first) BonusNow += Engine::Current().Clock().DeltaMicros();
        if (BonusNow < BonusEnd) {
            isBonus = false;
            if (GameObject* picture = GetBonusImg.Get()) picture->SetActive(false);
            if (Text* label = Text_BonusTimer.Get()) label->text = CountdownText(BonusEnd - BonusNow);
        } else {
            // The routine does not end when the bonus becomes due. It repeats this every frame
            // until StartBonusCountdown stops it, so an `isBonus` cleared meanwhile is set again
            // on the next pass.
            ShowBonusDue();
        }
        co_await NextFrame{};
    }
}

void GameLobbyHandler::ShowBonusDue() {
    isBonus = true;
    if (Text* label = Text_BonusTimer.Get()) label->text = GetBonusText;
    if (GameObject* picture = GetBonusImg.Get()) picture->SetActive(true);
}

void GameLobbyHandler::HideBonusOverlay() {
    GameObject* overlay = BonusOverlay.Get();
    if (!overlay) return;
    // The leading `::` is needed: inside this class the plain name means the BonusOverlay field,
    // which hides the component type. An overlay object without that component is simply switched
    // off.
    if (::BonusOverlay* loader = overlay->GetComponent<::BonusOverlay>()) {
        loader->HideProgress();
    } else {
        overlay->SetActive(false);
    }
}

void GameLobbyHandler::GetBonusData(const Object*, const std::any& record) {
    const auto* bonus = RecordOf<JsonUtils::BonusData>(record, "GetBonusTime");
    if (!bonus) return;
    // CountingDown and Unreadable need nothing more here, as StartBonusCountdown has already done
    // or logged what applies. The overlay is taken down after all three results.
    if (StartBonusCountdown(*bonus) == BonusState::Due) {
        isBonus = true;
        PopupActions::Show(PopupType::POPUP_BONUS);
    }
    HideBonusOverlay();
}

void GameLobbyHandler::BonusData() {
    isBonus = false;
    const std::optional<JsonUtils::CommonUserData> data = PlayerConfig::GetCommonUserData();
    // The emptiness test must come before front(), which is undefined on an empty list. Only the
    // first entry is used.
    if (!data || data->bonustime.empty()) {
        Log::Warning("GameLobbyHandler: user data without bonus times; the countdown is kept");
    } else if (StartBonusCountdown(data->bonustime.front()) == BonusState::Due) {
        ShowBonusDue();
    }
    HideBonusOverlay();
}

void GameLobbyHandler::BonusClick() {
    // Clicks do nothing during a countdown, when `isBonus` is false, or without a connection.
    if (isBonus && ConnectedClient()) PopupActions::Show(PopupType::POPUP_BONUS);
}

void GameLobbyHandler::GetBonusRedeemData(const Object*, const std::any& record) {
    const auto* bonus = RecordOf<JsonUtils::BonusData>(record, "RedeemBonus");
    if (!bonus) return;
    JsonUtils::CommonBonusPojo collected;
    collected.BonusCoins = bonus->BonusCoins;
    collected.BonusHammer = bonus->BonusHammer;
    collected.TotalCoins = bonus->TotalCoins;
    collected.TotalHammer = bonus->TotalHammer;
    GameObject* host = GamePopups.Get();
    if (BonusPopup* popup = host ? host->GetComponentInChildren<BonusPopup>(true) : nullptr) {
        popup->SetMessage(collected);
    }
    // Posted whether or not a popup was found. The payload is the repacked CommonBonusPojo and not
    // the BonusData received, so a receiver has to cast to that type.
    NotificationCenter::DefaultCenter().PostNotification(this, "AddBonusData", collected);
}

void GameLobbyHandler::AddBonusCoin(const Object*, const std::any&) {
    if (GameSoundManger* sound = GameSoundManger::Instance()) sound->PlayChipCollection();
    MultiplayerClient* client = GameNetworkManager::Client();
    // Leaves before the overlay is raised: it is the answer to GetUserData that takes it down
    // again, through BonusData and HideBonusOverlay, and without a ready client no request goes
    // out. The sound has played by then in either case.
    if (!client || !client->IsConnectedAndReady()) return;
    GameObject* overlay = BonusOverlay.Get();
    if (::BonusOverlay* loader = overlay ? overlay->GetComponent<::BonusOverlay>() : nullptr) {
        loader->ShowProgres();
    } else if (overlay) {
        overlay->SetActive(true);
    }
    // Its answer refreshes the chips and, through BonusData, the countdown.
    GetUserData();
}
