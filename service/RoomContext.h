#pragma once
// What a room plug-in can see and do in its room. Events the room sends itself carry sender 0.
// Timers run from the host's Tick, on the host's clock, and end with the room.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonValue.h"
#include "net/RoomTypes.h"

class RoomContext {
public:
    using TimerId = uint64_t;

    virtual ~RoomContext() = default;

    virtual const std::string& Name() const = 0;
    virtual const TypedLobby& Lobby() const = 0;
    // As the room was created.
    virtual const RoomOptions& Options() const = 0;
    virtual const JsonValue& Properties() const = 0;
    // Members of `changes` replace those with the same key or are added; every player hears of it.
    virtual void SetProperties(const JsonValue& changes) = 0;

    // By actor number, inactive players included.
    virtual std::vector<RoomPlayer> Players() const = 0;
    virtual std::optional<RoomPlayer> FindPlayer(int actorNumber) const = 0;

    // To the active players; inactive and unknown actor numbers are skipped.
    virtual void SendToAll(uint8_t code, const JsonValue& content) = 0;
    virtual void SendToActors(const std::vector<int>& actorNumbers, uint8_t code, const JsonValue& content) = 0;
    void SendToActor(int actorNumber, uint8_t code, const JsonValue& content) {
        SendToActors({actorNumber}, code, content);
    }

    virtual TimerId StartTimer(int64_t delayMicros, std::function<void()> action) = 0;
    // Unknown or finished timers are ignored.
    virtual void CancelTimer(TimerId id) = 0;
    virtual int64_t NowMicros() const = 0;
};
