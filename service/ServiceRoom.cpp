/*
 * Keeps the members, properties and timers of one room and turns requests into frames for its
 * players and calls to its plug-in. The state changes first, then the frames and the changed hook
 * go out, and the plug-in hears of it last, so what it sends builds on what the players were
 * already told. Time comes in as a reference to the runner's clock: deadlines go out through the
 * wake hook, and Tick carries out what has fallen due. Nothing here locks, so calls must come from
 * one thread at a time.
 */
#include "service/ServiceRoom.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"
#include "net/ServiceFrameConversion.h"

// properties_ starts from the options' properties and then changes on its own, while options_
// stays as created. It is built from the member options_, since the parameter has been moved from
// by then, so options_ must stay declared before properties_. nowMicros is kept by reference and
// must outlive the room.
ServiceRoom::ServiceRoom(std::string name, TypedLobby lobby, RoomOptions options, Hooks hooks,
                         const int64_t& nowMicros)
    : name_(std::move(name)),
      lobby_(std::move(lobby)),
      options_(std::move(options)),
      properties_(ServiceFrameConversion::ObjectOrEmpty(options_.CustomRoomProperties)),
      hooks_(std::move(hooks)),
      now_(nowMicros) {}

ServiceRoom::~ServiceRoom() = default;

// The plug-in runs the room's own logic; a fault in it is reported and the room goes on.
template <class Call>
void ServiceRoom::CallPlugin(Call&& call) {
    if (!plugin_) return;
    try {
        call(*plugin_);
    } catch (const std::exception& exception) {
        Log::Error("Service: the plug-in of room ", name_, " failed: ", exception.what());
    }
}

// Inactive players hold their seat and count; a limit of 0 means none.
bool ServiceRoom::IsFull() const { return options_.MaxPlayers != 0 && actors_.size() >= options_.MaxPlayers; }

// An inactive actor keeps the session it last had and is still found by it. 0 is free to mean none
// because numbers start at 1.
int ServiceRoom::ActorOf(SessionId session) const {
    for (const auto& actor : actors_) {
        if (actor.session == session) return actor.player.ActorNumber;
    }
    return 0;
}

bool ServiceRoom::IsActive(int actorNumber) const {
    const Actor* actor = Find(actorNumber);
    return actor && !actor->player.IsInactive;
}

// The pointer goes into actors_ and is good only until the next join or removal.
ServiceRoom::Actor* ServiceRoom::Find(int actorNumber) {
    for (auto& actor : actors_) {
        if (actor.player.ActorNumber == actorNumber) return &actor;
    }
    return nullptr;
}

const ServiceRoom::Actor* ServiceRoom::Find(int actorNumber) const {
    return const_cast<ServiceRoom*>(this)->Find(actorNumber);
}

// A snapshot with the live properties, not those given at creation, and with inactive players
// listed among the rest.
RoomRecord ServiceRoom::Record() const {
    RoomRecord record;
    record.name = name_;
    record.lobby = ServiceFrameConversion::ToRecord(lobby_);
    record.maxPlayers = options_.MaxPlayers;
    record.playerTtl = options_.PlayerTtl;
    record.properties = properties_;
    record.propertiesListedInLobby = options_.CustomRoomPropertiesForLobby;
    for (const auto& actor : actors_) record.players.push_back(ServiceFrameConversion::ToRecord(actor.player));
    return record;
}

void ServiceRoom::Broadcast(std::string text, int except) {
    std::vector<SessionId> sessions;
    sessions.reserve(actors_.size());
    for (const auto& actor : actors_) {
        if (!actor.player.IsInactive && actor.player.ActorNumber != except) sessions.push_back(actor.session);
    }
    if (!sessions.empty()) hooks_.outbox(sessions, MakeSharedFrame(std::move(text)));
}

int ServiceRoom::Join(SessionId session, const std::string& userId, const JsonValue& properties, int64_t requestId) {
    Actor actor;
    // Numbers only rise, so appending keeps actors_ sorted, which the choice of master client in
    // RaiseEvent relies on.
    actor.player.ActorNumber = nextActor_++;
    actor.player.UserId = userId;
    actor.player.CustomProperties = ServiceFrameConversion::ObjectOrEmpty(properties);
    actor.session = session;
    actors_.push_back(actor);
    const RoomPlayer player = actor.player;
    // The joiner is already listed in this snapshot, and gets it before anything the plug-in sends
    // from OnPlayerJoined. The others get just the new player.
    hooks_.outbox({session}, MakeSharedFrame(ServiceFrameCodec::Encode(JoinedRoomFrame{
                                 .id = requestId, .room = Record(), .actorNumber = player.ActorNumber})));
    Changed();
    Broadcast(ServiceFrameCodec::Encode(PlayerEnteredFrame{.player = ServiceFrameConversion::ToRecord(player)}),
              player.ActorNumber);
    CallPlugin([&](RoomPlugin& plugin) { plugin.OnPlayerJoined(player); });
    return player.ActorNumber;
}

void ServiceRoom::Rejoin(int actorNumber, SessionId session, int64_t requestId) {
    Actor* actor = Find(actorNumber);
    if (!actor) return;
    const bool wasInactive = actor->player.IsInactive;
    actor->player.IsInactive = false;
    actor->inactiveUntil.reset();
    actor->session = session;
    // Copied so that nothing below depends on the pointer, which a change to actors_ would leave
    // dangling.
    const RoomPlayer player = actor->player;
    hooks_.outbox({session}, MakeSharedFrame(ServiceFrameCodec::Encode(
                                 JoinedRoomFrame{.id = requestId, .room = Record(), .actorNumber = actorNumber})));
    Changed();
    // An actor that was still active just changes its session: the others did not see it go, so
    // they are not told it came back. The plug-in is told either way.
    if (wasInactive) {
        Broadcast(ServiceFrameCodec::Encode(PlayerEnteredFrame{.player = ServiceFrameConversion::ToRecord(player)}),
                  actorNumber);
    }
    CallPlugin([&](RoomPlugin& plugin) { plugin.OnPlayerRejoined(player); });
}

RoomPlayer ServiceRoom::Release(int actorNumber, bool keepInactive) {
    Actor* actor = Find(actorNumber);
    if (!actor) return {};
    // PlayerTtl is in milliseconds: 0 removes the player at once, a negative value keeps the seat
    // with no end, and a positive one sets a deadline for Tick. With now_ at 5,000,000 and a ttl
    // of 60,000 the seat is kept until 65,000,000.
    if (keepInactive && options_.PlayerTtl != 0) {
        actor->player.IsInactive = true;
        if (options_.PlayerTtl > 0) {
            actor->inactiveUntil = now_ + int64_t{options_.PlayerTtl} * 1000;
            WakeAt(*actor->inactiveUntil);
        }
        Changed();
        return actor->player;
    }
    RoomPlayer player = actor->player;
    actors_.erase(actors_.begin() + (actor - actors_.data()));
    Changed();
    return player;
}

void ServiceRoom::Leave(int actorNumber, bool becomeInactive) {
    // An actor already inactive or gone is skipped, so a lost connection reported after a leave
    // does not announce the player twice.
    if (!IsActive(actorNumber)) return;
    const RoomPlayer player = Release(actorNumber, becomeInactive);
    // The frame tells what Release did, not what was asked: with a ttl of 0, a request to stay
    // inactive still ends in removal.
    Broadcast(ServiceFrameCodec::Encode(PlayerLeftFrame{.actorNumber = actorNumber, .inactive = player.IsInactive}));
    CallPlugin([&](RoomPlugin& plugin) { plugin.OnPlayerLeft(player); });
}

void ServiceRoom::Disconnect(int actorNumber) {
    if (!IsActive(actorNumber)) return;
    const RoomPlayer player = Release(actorNumber, true);
    Broadcast(ServiceFrameCodec::Encode(
        PlayerDisconnectedFrame{.actorNumber = actorNumber, .inactive = player.IsInactive}));
    CallPlugin([&](RoomPlugin& plugin) { plugin.OnPlayerDisconnected(player); });
}

void ServiceRoom::SetPlayerProperties(int actorNumber, const JsonValue& changes) {
    Actor* actor = Find(actorNumber);
    if (!actor || actor->player.IsInactive) return;
    ServiceFrameConversion::MergeMembers(actor->player.CustomProperties, changes);
    Changed();
    const RoomPlayer player = actor->player;
    Broadcast(ServiceFrameCodec::Encode(PlayerPropertiesFrame{.actorNumber = actorNumber, .properties = changes}));
    CallPlugin([&](RoomPlugin& plugin) { plugin.OnPlayerPropertiesChanged(player, changes); });
}

void ServiceRoom::RaiseEvent(int actorNumber, const RaiseEventFrame& frame) {
    if (!IsActive(actorNumber)) return;
    const auto receivers = ServiceFrameConversion::ParseReceivers(frame.receivers).value_or(EventReceivers::All);
    const auto code = static_cast<uint8_t>(frame.code);
    if (plugin_) {
        const RaisedEvent event{actorNumber, code, frame.content, receivers, frame.reliable};
        CallPlugin([&](RoomPlugin& plugin) { plugin.OnRaiseEvent(event); });
        return;
    }
    // With actors 1 (inactive), 2 and 3 and an event from 3, All gives 2 and 3, Others gives 2,
    // and MasterClient gives 2.
    std::vector<int> targets;
    for (const auto& actor : actors_) {
        if (actor.player.IsInactive) continue;
        if (receivers == EventReceivers::Others && actor.player.ActorNumber == actorNumber) continue;
        targets.push_back(actor.player.ActorNumber);
        // The master client is the active player with the lowest number.
        if (receivers == EventReceivers::MasterClient) break;
    }
    SendEvent(targets, code, frame.content, actorNumber);
}

void ServiceRoom::Tick() {
    // Numbers are collected first because Release erases from actors_, which would upset a loop
    // over it.
    std::vector<int> expired;
    for (const auto& actor : actors_) {
        if (actor.inactiveUntil && *actor.inactiveUntil <= now_) expired.push_back(actor.player.ActorNumber);
    }
    for (const int actorNumber : expired) {
        // false removes the actor whatever PlayerTtl says; true would give it a new deadline
        // instead.
        const RoomPlayer player = Release(actorNumber, false);
        Broadcast(ServiceFrameCodec::Encode(PlayerLeftFrame{.actorNumber = actorNumber, .inactive = false}));
        CallPlugin([&](RoomPlugin& plugin) { plugin.OnPlayerLeft(player); });
    }
    // Due timers are collected first: an action may start or cancel others.
    std::vector<std::pair<int64_t, TimerId>> due;
    for (const auto& [id, timer] : timers_) {
        if (timer.due <= now_) due.emplace_back(timer.due, id);
    }
    // By due time, then by id, so timers due together run in the order they were started.
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const auto found = timers_.find(entry.second);
        if (found == timers_.end()) continue;
        // Taken out of the map before it runs, so the action may start or cancel timers without
        // touching its own entry. One it starts with no delay waits for the next Tick.
        auto action = std::move(found->second.action);
        timers_.erase(found);
        try {
            if (action) action();
        } catch (const std::exception& exception) {
            Log::Error("Service: a timer of room ", name_, " failed: ", exception.what());
        }
    }
}

void ServiceRoom::SetProperties(const JsonValue& changes) {
    if (!changes.IsObject()) {
        Log::Warning("Service: room ", name_, " ignored room properties that are not an object");
        return;
    }
    ServiceFrameConversion::MergeMembers(properties_, changes);
    Changed();
    Broadcast(ServiceFrameCodec::Encode(RoomPropertiesFrame{.properties = changes}));
}

std::vector<RoomPlayer> ServiceRoom::Players() const {
    std::vector<RoomPlayer> players;
    for (const auto& actor : actors_) players.push_back(actor.player);
    return players;
}

std::optional<RoomPlayer> ServiceRoom::FindPlayer(int actorNumber) const {
    const Actor* actor = Find(actorNumber);
    if (!actor) return std::nullopt;
    return actor->player;
}

void ServiceRoom::SendToAll(uint8_t code, const JsonValue& content) {
    std::vector<int> targets;
    for (const auto& actor : actors_) targets.push_back(actor.player.ActorNumber);
    SendEvent(targets, code, content, 0);
}

void ServiceRoom::SendToActors(const std::vector<int>& actorNumbers, uint8_t code, const JsonValue& content) {
    SendEvent(actorNumbers, code, content, 0);
}

void ServiceRoom::SendEvent(const std::vector<int>& actorNumbers, uint8_t code, const JsonValue& content,
                            int sender) {
    if (code == 0) {
        Log::Warning("Service: room ", name_, " dropped an event with code 0");
        return;
    }
    std::vector<SessionId> sessions;
    sessions.reserve(actorNumbers.size());
    // Sessions are looked up at the time of sending, so an actor that has rejoined is reached on
    // its new one.
    for (const int actorNumber : actorNumbers) {
        const Actor* actor = Find(actorNumber);
        if (actor && !actor->player.IsInactive) sessions.push_back(actor->session);
    }
    if (sessions.empty()) return;
    hooks_.outbox(sessions,
                  MakeSharedFrame(ServiceFrameCodec::Encode(EventFrame{.code = code, .content = content, .sender = sender})));
}

RoomContext::TimerId ServiceRoom::StartTimer(int64_t delayMicros, std::function<void()> action) {
    const TimerId id = nextTimer_++;
    // A negative delay counts as 0: due now, run at the next Tick.
    const int64_t due = now_ + std::max<int64_t>(delayMicros, 0);
    timers_[id] = Timer{due, std::move(action)};
    WakeAt(due);
    return id;
}

// The wake already asked for stands; the Tick it brings finds no such timer.
void ServiceRoom::CancelTimer(TimerId id) { timers_.erase(id); }
