/*
 * Each request here builds a string map and passes it to Send, which hands it to the client that
 * GameNetworkManager holds. No answer comes back through these methods: they return nothing, and a
 * call that cannot go out ends in a warning. Requests about a player first read the stored record
 * and stop when there is none.
 */
#include "session/GameController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/PlayerConstants.h"
#include "session/WebRpcConstants.h"

void GameController::Awake() {
    if (Instance && Instance != this) {
        // Destroys the whole game object, not just this component. The return keeps the duplicate
        // from taking over Instance below.
        GameObject::Destroy(&gameObject());
        return;
    }
    Instance = this;
    // Only an object without a parent is marked to survive scene loads.
    if (!gameObject().Parent()) GameObject::DontDestroyOnLoad(&gameObject());
}

void GameController::OnDestroy() {
    // A duplicate destroyed by Awake also ends here, and must not clear the pointer to the live
    // controller.
    if (Instance == this) Instance = nullptr;
}

std::string GameController::PlanFor() {
    switch (Engine::Current().GetDevice().Kind()) {
        case PlatformKind::Android: return "Android";
        case PlatformKind::IPhone: return "iOs";
        default: return "";
    }
}

// Spells the iPhone differently from PlanFor ("IPhone" against "iOs"), so the two are not
// interchangeable.
std::string GameController::DeviceType() {
    switch (Engine::Current().GetDevice().Kind()) {
        case PlatformKind::Android: return "Android";
        case PlatformKind::IPhone: return "IPhone";
        default: return "";
    }
}

void GameController::Send(const char* method, const Parameters& parameters) {
    MultiplayerClient* client = GameNetworkManager::Client();
    // A missing client and a refused call give the same warning. The map always fills WebRpc's
    // optional argument, so an empty one still counts as given parameters.
    if (!client || !client->WebRpc(method, parameters)) Log::Warning("GameController: ", method, " not sent");
}

// The method name serves only the warning. A caller that gets nothing back can stop silently,
// since the reason is already logged.
std::optional<GameController::Parameters> GameController::SessionParameters(const char* method) {
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!record) {
        Log::Warning("GameController: no stored player record; ", method, " not sent");
        return std::nullopt;
    }
    return Parameters{
        {PlayerConstants::KEY_UserId, record->UserID},
        {PlayerConstants::KEY_APP_VERSION, Engine::Current().GetDevice().ApplicationVersion()},
        {PlayerConstants::KEY_SESSION, record->SessionKey},
    };
}

void GameController::GetScore() {
    if (auto parameters = SessionParameters(WebRpcConstants::GET_SCORE)) Send(WebRpcConstants::GET_SCORE, *parameters);
}

// Reads the record itself instead of using SessionParameters, because this call carries neither
// the version nor the session key.
void GameController::UpdateChips() {
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!record) {
        Log::Warning("GameController: no stored player record; ", WebRpcConstants::UPDATE_POINTS, " not sent");
        return;
    }
    Send(WebRpcConstants::UPDATE_POINTS, {{PlayerConstants::KEY_UserId, record->UserID},
                                          {PlayerConstants::KEY_Points, "100000"}});
}

void GameController::SignUpBenefit() { Send(WebRpcConstants::GET_SIGNUP_BENEFIT, {}); }

void GameController::GetGameTableRules() { Send(WebRpcConstants::GAME_TABLE_RULES, {}); }

void GameController::GetCommonData() {
    Send(WebRpcConstants::DEFAULT_USER_DATA, {{PlayerConstants::KEY_DeviceType, DeviceType()}});
}

void GameController::GetUserData() {
    if (auto parameters = SessionParameters(WebRpcConstants::GET_USER_DATA)) {
        Send(WebRpcConstants::GET_USER_DATA, *parameters);
    }
}
