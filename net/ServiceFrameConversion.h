#pragma once
// Between the frames' records and the client interface's types (lobbies, room options, players,
// receivers, maps of texts).
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonValue.h"
#include "net/RoomTypes.h"
#include "net/ServiceFrame.h"

class ServiceFrameConversion {
public:
    static std::optional<LobbyType> ParseLobbyType(std::string_view name);
    static std::string_view LobbyTypeName(LobbyType type);
    static std::optional<EventReceivers> ParseReceivers(std::string_view name);
    static std::string_view ReceiversName(EventReceivers receivers);

    static LobbyRecord ToRecord(const TypedLobby& lobby);
    static RoomOptionsRecord ToRecord(const RoomOptions& options);
    static PlayerRecord ToRecord(const RoomPlayer& player);
    // The records are checked by the decoder first; an absent object becomes an empty one.
    static TypedLobby FromRecord(const LobbyRecord& record);
    static RoomOptions FromRecord(const RoomOptionsRecord& record);
    static RoomPlayer FromRecord(const PlayerRecord& record);

    // An object whose members are all texts, as a map (a later duplicate key wins); none otherwise.
    static std::optional<std::map<std::string, std::string>> TextMap(const JsonValue& object);
    static JsonValue TextObject(const std::map<std::string, std::string>& map);
    // Null becomes an empty object; anything else stays.
    static JsonValue ObjectOrEmpty(const JsonValue& value);
    // Each member of `changes` replaces the one with its key in `target` or is added.
    static void MergeMembers(JsonValue& target, const JsonValue& changes);
    // Keys and texts of an object of texts together.
    static size_t TextBytes(const JsonValue& object);
};
