#pragma once
// The values that client and service both speak of: lobbies, room options, players in a room,
// rooms and event receivers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/JsonValue.h"

enum class LobbyType { Default, SqlLobby };

struct TypedLobby {
    std::string Name;
    LobbyType Type = LobbyType::SqlLobby;
};

struct RoomOptions {
    std::vector<std::string> Plugins;  // the room plug-in that runs the table ("TexasHoldem")
    uint8_t MaxPlayers = 0;
    int PlayerTtl = 0;
    JsonValue CustomRoomProperties = JsonValue::MakeObject();  // keys in insertion order
    std::vector<std::string> CustomRoomPropertiesForLobby;  // listed in the lobby ("C0")
};

struct RoomPlayer {
    int ActorNumber = 0;
    std::string UserId;
    JsonValue CustomProperties = JsonValue::MakeObject();
    bool IsLocal = false;
    bool IsInactive = false;
};

struct RoomInfo {
    std::string Name;
    int PlayerCount = 0;
    uint8_t MaxPlayers = 0;
    JsonValue CustomProperties = JsonValue::MakeObject();
    std::vector<RoomPlayer> Players;  // by actor number
};

enum class EventReceivers { Others, All, MasterClient };
