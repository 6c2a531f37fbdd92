/*
 * Passes back-end calls to the multiplayer client and supplies common values for them. A true
 * result means the client took the call, not that the back end has answered.
 */
#include "lobby/BackendCall.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"

bool BackendCall::Send(const char* method, const std::map<std::string, std::string>& parameters) {
    MultiplayerClient* client = GameNetworkManager::Client();
    // Having no client counts as not sent, just like a refusal by the client.
    if (!client || !client->WebRpc(method, parameters)) {
        Log::Warning("back-end call ", method, " not sent");
        return false;
    }
    return true;
}

std::string BackendCall::UserId() {
    if (const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData()) return record->UserID;
    Log::Warning("no stored player record: the back-end call goes without an account id");
    return "";
}

std::string BackendCall::ApplicationVersion() { return Engine::Current().GetDevice().ApplicationVersion(); }
