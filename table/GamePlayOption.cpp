/*
 * Connects the buttons of the table's options bar to what they open or request. Awake attaches the
 * listeners: menu, info and settings share a helper that plays the click and asks the popup
 * manager for a popup, while buy goes to GetPlanList. That method either sends a web request built
 * from the stored player record or falls back to a popup. A missing popup manager or network
 * client ends in a logged warning.
 */
#include "table/GamePlayOption.h"

#include <functional>
#include <map>
#include <string>

#include "engine/Bind.h"
#include "engine/Log.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

namespace {
void OpenPopup(PopupType type) {
    Utilities::PlayButtonClick();
    if (GamePopup* popups = GamePopup::Instance()) {
        popups->ShowGamePopUp(type, nullptr);
    } else {
        Log::Warning("options bar: no popup manager to open popup ", static_cast<int>(type));
    }
}

// A button that is not set is skipped, so the others are still wired.
void Wire(const Ref<Button>& button, std::function<void()> action) {
    if (Button* target = button.Get()) target->onClick.AddListener(std::move(action));
}
}  // namespace

void GamePlayOption::Awake() {
    // The buttons are on the bar, so they go when the bar goes.
    Wire(Button_Buy, Bind(this, [this] {
        Utilities::PlayButtonClick();
        GetPlanList();
    }));
    Wire(Button_Menu, [] { OpenPopup(PopupType::POPUP_MENU); });
    Wire(Button_Info, [] { OpenPopup(PopupType::POPUP_INFO); });
    Wire(Button_Setting, [] { OpenPopup(PopupType::POPUP_SETTING); });
}

void GamePlayOption::GetPlanList() {
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!record || record->UserEmail.empty()) {
        if (GamePopup* popups = GamePopup::Instance()) {
            popups->ShowGamePopUp(PopupType::POPUP_BUY_CHIPS, nullptr);
        } else {
            Log::Warning("options bar: no popup manager to open the buy-chips popup");
        }
        return;
    }
    MultiplayerClient* client = GameNetworkManager::Client();
    // A record without a phone number still sends the Mobile key, with an empty value.
    const std::map<std::string, std::string> parameters{
        {"Email", record->UserEmail},
        {"Mobile", record->PhoneNumber.value_or("")},
        {"UserId", record->UserID},
    };
    // The client is tested first, so a missing client and a refused call end in the same warning.
    if (!client || !client->WebRpc(WebRpcConstants::REQUEST_BUY_CHIPS, parameters)) {
        Log::Warning("options bar: ", WebRpcConstants::REQUEST_BUY_CHIPS, " not sent");
    }
}

// The back key is the popup manager's: the bar leaves it alone.
void GamePlayOption::OnBackButtonPress() {}
