/*
 * Translates between the plain records that frames carry and the client interface's lobbies, room
 * options, players and receivers. ToRecord and FromRecord mirror each other field by field, and
 * enums cross as names through the Parse and Name pairs. Property objects pass through
 * ObjectOrEmpty in both directions, so a null never reaches the other side as null. The text
 * helpers turn JSON objects into maps and back, merge them and measure them. The functions keep no
 * state and can be called in any order.
 */
#include "net/ServiceFrameConversion.h"

// The match is exact and case-sensitive: "default" gives none. A new lobby type needs a line here
// and in LobbyTypeName, which writes any value other than Default as "SqlLobby".
std::optional<LobbyType> ServiceFrameConversion::ParseLobbyType(std::string_view name) {
    if (name == "Default") return LobbyType::Default;
    if (name == "SqlLobby") return LobbyType::SqlLobby;
    return std::nullopt;
}

std::string_view ServiceFrameConversion::LobbyTypeName(LobbyType type) {
    return type == LobbyType::Default ? "Default" : "SqlLobby";
}

std::optional<EventReceivers> ServiceFrameConversion::ParseReceivers(std::string_view name) {
    if (name == "Others") return EventReceivers::Others;
    if (name == "All") return EventReceivers::All;
    if (name == "MasterClient") return EventReceivers::MasterClient;
    return std::nullopt;
}

std::string_view ServiceFrameConversion::ReceiversName(EventReceivers receivers) {
    switch (receivers) {
        case EventReceivers::Others: return "Others";
        case EventReceivers::All: return "All";
        case EventReceivers::MasterClient: return "MasterClient";
    }
    // Reached only by a value outside the three enumerators, for instance one cast from an
    // integer.
    return "All";
}

LobbyRecord ServiceFrameConversion::ToRecord(const TypedLobby& lobby) {
    return LobbyRecord{lobby.Name, std::string(LobbyTypeName(lobby.Type))};
}

RoomOptionsRecord ServiceFrameConversion::ToRecord(const RoomOptions& options) {
    RoomOptionsRecord record;
    record.plugins = options.Plugins;
    record.maxPlayers = options.MaxPlayers;
    record.playerTtl = options.PlayerTtl;
    record.customRoomProperties = ObjectOrEmpty(options.CustomRoomProperties);
    record.propertiesListedInLobby = options.CustomRoomPropertiesForLobby;
    return record;
}

PlayerRecord ServiceFrameConversion::ToRecord(const RoomPlayer& player) {
    return PlayerRecord{player.ActorNumber, player.UserId, ObjectOrEmpty(player.CustomProperties), player.IsInactive};
}

TypedLobby ServiceFrameConversion::FromRecord(const LobbyRecord& record) {
    // A name that ParseLobbyType does not know turns into SqlLobby here instead of an error.
    return TypedLobby{record.name, ParseLobbyType(record.type).value_or(LobbyType::SqlLobby)};
}

RoomOptions ServiceFrameConversion::FromRecord(const RoomOptionsRecord& record) {
    RoomOptions options;
    options.Plugins = record.plugins;
    options.MaxPlayers = record.maxPlayers;
    options.PlayerTtl = record.playerTtl;
    options.CustomRoomProperties = ObjectOrEmpty(record.customRoomProperties);
    options.CustomRoomPropertiesForLobby = record.propertiesListedInLobby;
    return options;
}

RoomPlayer ServiceFrameConversion::FromRecord(const PlayerRecord& record) {
    RoomPlayer player;
    player.ActorNumber = record.actorNumber;
    player.UserId = record.userId;
    player.CustomProperties = ObjectOrEmpty(record.properties);
    player.IsInactive = record.inactive;
    return player;
}

std::optional<std::map<std::string, std::string>> ServiceFrameConversion::TextMap(const JsonValue& object) {
    if (!object.IsObject()) return std::nullopt;
    std::map<std::string, std::string> map;
    for (size_t i = 0; i < object.Size(); ++i) {
        const auto text = object.Items()[i].AsString();
        // One member that is not a text refuses the whole object, so a caller never gets a partial
        // map.
        if (!text) return std::nullopt;
        map.insert_or_assign(std::string(object.KeyAt(i)), std::string(*text));
    }
    return map;
}

JsonValue ServiceFrameConversion::TextObject(const std::map<std::string, std::string>& map) {
    JsonValue object = JsonValue::MakeObject();
    // Map keys are unique, so Add cannot produce a duplicate here; members come out in the map's
    // sorted order.
    for (const auto& [key, value] : map) object.Add(key, JsonValue::FromString(value));
    return object;
}

JsonValue ServiceFrameConversion::ObjectOrEmpty(const JsonValue& value) {
    return value.IsNull() ? JsonValue::MakeObject() : value;
}

void ServiceFrameConversion::MergeMembers(JsonValue& target, const JsonValue& changes) {
    // With target {a:1, b:2} and changes {b:3, c:4} the result is {a:1, b:3, c:4}.
    for (size_t i = 0; i < changes.Size(); ++i) target.Set(std::string(changes.KeyAt(i)), changes.Items()[i]);
}

size_t ServiceFrameConversion::TextBytes(const JsonValue& object) {
    size_t bytes = 0;
    for (size_t i = 0; i < object.Size(); ++i) {
        // {"ab":"xyz"} counts 2 + 3 = 5; quotes and separators are left out, and a value that is
        // not a text adds only its key.
        bytes += object.KeyAt(i).size() + object.Items()[i].AsString().value_or("").size();
    }
    return bytes;
}
