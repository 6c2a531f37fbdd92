#pragma once
// A room plug-in for the service tests. Event 8 (a bet) comes back to everyone once; event 9 goes
// to the actor numbers listed in its content (an array); event 10's content (an object) becomes
// room properties; event 11 starts a timer of its content in milliseconds that sends event 12 to
// everyone. Each joiner gets event 2 with its actor number. Everything it hears goes to `log`,
// called on the room's thread.
#include <functional>
#include <string>
#include <vector>

#include "service/RoomPlugin.h"

class TestTablePlugin : public RoomPlugin {
public:
    static constexpr const char* Name = "TestTable";

    using Log = std::function<void(std::string line)>;
    TestTablePlugin(RoomContext& room, Log log);

    void OnPlayerJoined(const RoomPlayer& player) override;
    void OnPlayerRejoined(const RoomPlayer& player) override;
    void OnPlayerLeft(const RoomPlayer& player) override;
    void OnPlayerDisconnected(const RoomPlayer& player) override;
    void OnPlayerPropertiesChanged(const RoomPlayer& player, const JsonValue& changes) override;
    void OnRaiseEvent(const RaisedEvent& event) override;

private:
    RoomContext& room_;
    Log log_;
};
