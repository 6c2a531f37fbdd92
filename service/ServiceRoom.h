#pragma once
// One room of the service: its actors (numbered from 1, never reused), properties, plug-in and
// timers. It tells its players what happens through the outbox, one frame per player session, and
// hands raised events to its plug-in, or relays them when it has none. The host decides who may
// join; the room keeps itself consistent. It never looks at the clock on its own: whoever runs it
// is told through the hooks when the room next needs a Tick and when what it shows has changed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/RoomContext.h"
#include "service/RoomPlugin.h"
#include "net/ServiceFrame.h"
#include "net/SharedFrame.h"

class ServiceRoom : public RoomContext {
public:
    using SessionId = uint64_t;
    // Sends one frame to the live connections of these player sessions; skips those without one.
    using Outbox = std::function<void(const std::vector<SessionId>& sessions, const SharedFrame& frame)>;
    struct Hooks {
        Outbox outbox;
        // The room wants a Tick at this time (a timer or an inactive player's end); called again
        // for each new deadline, never withdrawn: a Tick with nothing due does nothing.
        std::function<void(int64_t dueMicros)> wake;
        // Its players or properties changed.
        std::function<void()> changed;

        // Hooks that send to one session at a time and nothing more, for a room run by hand.
        static Hooks PerSession(std::function<void(SessionId session, const SharedFrame& frame)> send) {
            Hooks hooks;
            hooks.outbox = [send = std::move(send)](const std::vector<SessionId>& sessions, const SharedFrame& frame) {
                for (const SessionId session : sessions) send(session, frame);
            };
            return hooks;
        }
    };

    ServiceRoom(std::string name, TypedLobby lobby, RoomOptions options, Hooks hooks, const int64_t& nowMicros);
    ~ServiceRoom() override;

    void SetPlugin(std::unique_ptr<RoomPlugin> plugin) { plugin_ = std::move(plugin); }
    bool IsFull() const;
    bool IsEmpty() const { return actors_.empty(); }
    // The actor number a session holds here, active or inactive; 0 when none.
    int ActorOf(SessionId session) const;
    bool IsActive(int actorNumber) const;

    // Each sends the player concerned its answer and tells the others and the plug-in.
    int Join(SessionId session, const std::string& userId, const JsonValue& properties, int64_t requestId);
    void Rejoin(int actorNumber, SessionId session, int64_t requestId);
    void Leave(int actorNumber, bool becomeInactive);
    void Disconnect(int actorNumber);
    void SetPlayerProperties(int actorNumber, const JsonValue& changes);
    void RaiseEvent(int actorNumber, const RaiseEventFrame& frame);
    // Inactive players whose time is up, and due timers.
    void Tick();

    // RoomContext
    const std::string& Name() const override { return name_; }
    const TypedLobby& Lobby() const override { return lobby_; }
    const RoomOptions& Options() const override { return options_; }
    const JsonValue& Properties() const override { return properties_; }
    void SetProperties(const JsonValue& changes) override;
    std::vector<RoomPlayer> Players() const override;
    std::optional<RoomPlayer> FindPlayer(int actorNumber) const override;
    void SendToAll(uint8_t code, const JsonValue& content) override;
    void SendToActors(const std::vector<int>& actorNumbers, uint8_t code, const JsonValue& content) override;
    TimerId StartTimer(int64_t delayMicros, std::function<void()> action) override;
    void CancelTimer(TimerId id) override;
    int64_t NowMicros() const override { return now_; }

private:
    struct Actor {
        RoomPlayer player;
        SessionId session = 0;
        std::optional<int64_t> inactiveUntil;  // inactive, and kept until then; none: for good
    };
    struct Timer {
        int64_t due = 0;
        std::function<void()> action;
    };

    Actor* Find(int actorNumber);
    const Actor* Find(int actorNumber) const;
    RoomRecord Record() const;
    // To every active actor but `except`, one buffer for all.
    void Broadcast(std::string frame, int except = 0);
    void Changed() const {
        if (hooks_.changed) hooks_.changed();
    }
    void WakeAt(int64_t due) const {
        if (hooks_.wake) hooks_.wake(due);
    }
    void SendEvent(const std::vector<int>& actorNumbers, uint8_t code, const JsonValue& content, int sender);
    // Leaves the actor inactive when the room keeps players, else removes it; gives its last state.
    RoomPlayer Release(int actorNumber, bool keepInactive);
    template <class Call>
    void CallPlugin(Call&& call);

    std::string name_;
    TypedLobby lobby_;
    RoomOptions options_;
    JsonValue properties_;
    Hooks hooks_;
    const int64_t& now_;
    std::vector<Actor> actors_;  // by actor number
    int nextActor_ = 1;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    std::unique_ptr<RoomPlugin> plugin_;
};
