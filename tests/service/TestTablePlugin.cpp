/*
 * Writes a log line for every callback the room makes and answers some of them through the room: a
 * join gets a direct message, and raised events are told apart by their code. Codes outside 8 to
 * 11 are logged and otherwise ignored. The room is held by reference, so it has to outlive the
 * plug-in.
 */
#include "tests/service/TestTablePlugin.h"

#include "engine/json/Json.h"

TestTablePlugin::TestTablePlugin(RoomContext& room, Log log) : room_(room), log_(std::move(log)) {
    log_("created " + room.Name());
}

void TestTablePlugin::OnPlayerJoined(const RoomPlayer& player) {
    log_("joined " + std::to_string(player.ActorNumber));
    room_.SendToActor(player.ActorNumber, 2, JsonValue::FromInt64(player.ActorNumber));
}

void TestTablePlugin::OnPlayerRejoined(const RoomPlayer& player) {
    log_("rejoined " + std::to_string(player.ActorNumber));
}

void TestTablePlugin::OnPlayerLeft(const RoomPlayer& player) {
    log_("left " + std::to_string(player.ActorNumber) + (player.IsInactive ? " inactive" : ""));
}

void TestTablePlugin::OnPlayerDisconnected(const RoomPlayer& player) {
    log_("disconnected " + std::to_string(player.ActorNumber) + (player.IsInactive ? " inactive" : ""));
}

void TestTablePlugin::OnPlayerPropertiesChanged(const RoomPlayer& player, const JsonValue& changes) {
    log_("properties " + std::to_string(player.ActorNumber) + " " + Json::Write(changes));
}

void TestTablePlugin::OnRaiseEvent(const RaisedEvent& event) {
    log_("event " + std::to_string(event.Code) + " from " + std::to_string(event.SenderActor));
    switch (event.Code) {
        case 8:
            room_.SendToAll(8, event.Content);
            break;
        case 9: {
            std::vector<int> actors;
            // An item that yields no integer becomes actor number 0 instead of being skipped.
            for (const auto& item : event.Content.Items()) actors.push_back(static_cast<int>(item.AsInt64().value_or(0)));
            room_.SendToActors(actors, 9, JsonValue::FromString("for some"));
            break;
        }
        case 10:
            room_.SetProperties(event.Content);
            break;
        case 11:
            // A content of 5 is passed on as 5000, and one that yields no integer as 0. The
            // callback holds `this`, so the plug-in has to be alive when the timer fires.
            room_.StartTimer(event.Content.AsInt64().value_or(0) * 1000,
                             [this] { room_.SendToAll(12, JsonValue::FromString("timer")); });
            break;
        default:
            break;
    }
}
