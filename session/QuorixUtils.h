#pragma once
// Publishing the player record as the local player's property "profile", which every other
// client in the room reads for the seat pictures. Only the record's WithoutSecrets copy leaves
// the device this way; "player_data" keeps the whole record.
#include <functional>

#include "session/PlayerDataModel.h"

class QuorixUtils {
public:
    static constexpr const char* KEY_PROFILE = "profile";

    // Publishes the record stored under "player_data". Nothing is published without one.
    static bool SaveUserInQuorix();
    // Reads the published record, lets `change` edit it and publishes it again; "player_data"
    // is not touched. Without a readable published record nothing changes.
    static bool UpdatePublishedRecord(const std::function<void(PlayerDataModel&)>& change);
    // The local player's "profile" property read as a record, or nothing.
    static std::optional<PlayerDataModel> PublishedRecord();

private:
    static bool Publish(const PlayerDataModel& record);
};
