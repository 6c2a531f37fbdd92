/*
 * Moves the player record between stored data, memory and the multiplayer service. Both writers
 * end in Publish, which sets one property to the record's JSON text; the update path first reads
 * that text back, so its edits start from what was last published and not from the stored record.
 */
#include "session/QuorixUtils.h"

#include "engine/Log.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"

bool QuorixUtils::SaveUserInQuorix() {
    const std::optional<PlayerDataModel> stored = PlayerConfig::GetPlayerData();
    if (!stored) {
        Log::Warning("QuorixUtils: no stored player record to publish");
        return false;
    }
    return Publish(*stored);
}

std::optional<PlayerDataModel> QuorixUtils::PublishedRecord() {
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!client) return std::nullopt;
    const JsonValue properties = client->LocalPlayerProperties();
    const JsonValue* profile = properties.Find(KEY_PROFILE);
    // A missing property and one that is not a string both end as nothing.
    const std::optional<std::string_view> text = profile ? profile->AsString() : std::nullopt;
    if (!text) return std::nullopt;
    return Json::Read<PlayerDataModel>(*text);
}

bool QuorixUtils::UpdatePublishedRecord(const std::function<void(PlayerDataModel&)>& change) {
    std::optional<PlayerDataModel> record = PublishedRecord();
    if (!record) {
        Log::Warning("QuorixUtils: no readable published player record; not updated");
        return false;
    }
    // The record was read back from a WithoutSecrets copy, so `change` cannot count on finding the
    // secrets in it.
    change(*record);
    return Publish(*record);
}

bool QuorixUtils::Publish(const PlayerDataModel& record) {
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!client) {
        Log::Warning("QuorixUtils: no multiplayer client; player record not published");
        return false;
    }
    if (!client->SetLocalPlayerProperties({{KEY_PROFILE, Json::Write(record.WithoutSecrets())}})) {
        Log::Warning("QuorixUtils: the service refused the player property \"", KEY_PROFILE, "\"");
        return false;
    }
    return true;
}
