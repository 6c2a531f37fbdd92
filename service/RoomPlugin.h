#pragma once
// The logic of a room, named in its options ("TexasHoldem"). It hears every event a player raises
// and decides what to send to whom; the room relays nothing on its own when it has a plug-in.
#include <functional>
#include <memory>

#include "engine/json/JsonValue.h"
#include "service/RoomContext.h"
#include "net/RoomTypes.h"

struct RaisedEvent {
    int SenderActor = 0;
    uint8_t Code = 0;
    JsonValue Content;
    EventReceivers Receivers = EventReceivers::All;
    bool Reliable = true;
};

class RoomPlugin {
public:
    virtual ~RoomPlugin() = default;
    virtual void OnPlayerJoined(const RoomPlayer& /*player*/) {}
    // The same actor is back (after a lost connection, or joining again while inactive).
    virtual void OnPlayerRejoined(const RoomPlayer& /*player*/) {}
    // Left on purpose, or an inactive player's time ran out; IsInactive when kept in the room.
    virtual void OnPlayerLeft(const RoomPlayer& /*player*/) {}
    // The connection was lost; IsInactive when kept in the room, else removed.
    virtual void OnPlayerDisconnected(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerPropertiesChanged(const RoomPlayer& /*player*/, const JsonValue& /*changes*/) {}
    virtual void OnRaiseEvent(const RaisedEvent& event) = 0;
};

// Makes the plug-in of a new room, which it may read (options, properties) but has no players yet;
// a null result refuses the room.
using RoomPluginFactory = std::function<std::unique_ptr<RoomPlugin>(RoomContext& room)>;
