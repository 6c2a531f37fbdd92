// The host's lobby, room, event and property requests.
#include "engine/Log.h"
#include "service/MultiplayerServiceHost.h"
#include "net/ServiceFrameConversion.h"

namespace {
// Why a join-or-create cannot take the room of that name, or nothing when the room is what the
// request asks for: else a room made first without the table logic would catch every player who
// asks for that table.
std::optional<std::string> Mismatch(const ServiceRoom& room, const RoomOptionsRecord& options,
                                    const LobbyRecord& lobby) {
    if (options.plugins != room.Options().Plugins) {
        return "room " + room.Name() + " exists with " +
               (room.Options().Plugins.empty() ? "no plug-in" : "plug-in " + room.Options().Plugins.front());
    }
    const TypedLobby asked = ServiceFrameConversion::FromRecord(lobby);
    if (asked.Name != room.Lobby().Name || asked.Type != room.Lobby().Type) {
        return "room " + room.Name() + " exists in another lobby";
    }
    return std::nullopt;
}
}  // namespace

MultiplayerServiceHost::Session* MultiplayerServiceHost::Connected(Connection& connection,
                                                                   std::optional<int64_t> requestId) {
    Session* session = FindSession(connection.session);
    if (!session) Refuse(connection, requestId, "connect first");
    return session;
}

MultiplayerServiceHost::Session* MultiplayerServiceHost::ReadyForRoom(Connection& connection, int64_t requestId,
                                                                      bool create) {
    Session* session = FindSession(connection.session);
    if (!session) {
        RoomFailed(connection, create, requestId, ServiceErrorCode::NotAllowedNow, "connect first");
        return nullptr;
    }
    if (session->inRoom) {
        RoomFailed(connection, create, requestId, ServiceErrorCode::NotAllowedNow,
                   "already in room " + session->room);
        return nullptr;
    }
    return session;
}

void MultiplayerServiceHost::RoomFailed(Connection& connection, bool create, int64_t requestId, int16_t code,
                                        const std::string& message) {
    connection.log.Write(now_, LogLevel::Info, "Service: ", create ? "create" : "join", " room failed for ",
                         connection.peer, ": ", message);
    if (create) {
        Send(connection, ServiceFrameCodec::Encode(CreateRoomFailedFrame{.id = requestId, .code = code, .message = message}));
    } else {
        Send(connection, ServiceFrameCodec::Encode(JoinRoomFailedFrame{.id = requestId, .code = code, .message = message}));
    }
}

void MultiplayerServiceHost::On(Connection& connection, const JoinLobbyFrame& frame) {
    Session* session = Connected(connection, std::nullopt);
    if (!session) return;
    if (session->inRoom) {
        Refuse(connection, std::nullopt, "leave the room before joining a lobby");
        return;
    }
    Send(connection, ServiceFrameCodec::Encode(JoinedLobbyFrame{.lobby = frame.lobby}));
}

void MultiplayerServiceHost::On(Connection& connection, const CreateRoomFrame& frame) {
    if (Session* session = ReadyForRoom(connection, frame.id, true)) {
        CreateAndJoin(connection, *session, frame.id, frame.roomName, frame.options, frame.lobby);
    }
}

void MultiplayerServiceHost::On(Connection& connection, const JoinRoomFrame& frame) {
    Session* session = ReadyForRoom(connection, frame.id, false);
    if (!session) return;
    const auto found = rooms_.find(frame.roomName);
    if (found == rooms_.end()) {
        RoomFailed(connection, false, frame.id, ServiceErrorCode::RoomNotFound, "no room named " + frame.roomName);
        return;
    }
    JoinExisting(connection, *session, frame.id, *found->second);
}

void MultiplayerServiceHost::On(Connection& connection, const JoinOrCreateRoomFrame& frame) {
    Session* session = ReadyForRoom(connection, frame.id, true);
    if (!session) return;
    const auto found = rooms_.find(frame.roomName);
    if (found != rooms_.end()) {
        if (const auto mismatch = Mismatch(*found->second, frame.options, frame.lobby)) {
            RoomFailed(connection, false, frame.id, ServiceErrorCode::RoomNameTaken, *mismatch);
            return;
        }
        JoinExisting(connection, *session, frame.id, *found->second);
    } else {
        CreateAndJoin(connection, *session, frame.id, frame.roomName, frame.options, frame.lobby);
    }
}

void MultiplayerServiceHost::CreateAndJoin(Connection& connection, Session& session, int64_t requestId,
                                           std::string name, const RoomOptionsRecord& options,
                                           const LobbyRecord& lobby) {
    while (name.empty()) {
        name = "room-" + std::to_string(nextRoomNumber_++);
        if (rooms_.count(name) != 0) name.clear();
    }
    const auto refuse = [&](int16_t code, const std::string& message) {
        RoomFailed(connection, true, requestId, code, message);
    };
    if (rooms_.count(name) != 0) return refuse(ServiceErrorCode::RoomNameTaken, "a room named " + name + " exists");
    if (options.plugins.size() > 1) return refuse(ServiceErrorCode::PluginRefused, "a room takes one plug-in at most");
    const RoomPluginFactory* factory = nullptr;
    if (!options.plugins.empty()) {
        const auto found = plugins_.find(options.plugins.front());
        if (found == plugins_.end()) {
            return refuse(ServiceErrorCode::PluginRefused,
                          "unknown room plug-in \"" + ServiceFrameCodec::Printable(options.plugins.front()) + "\"");
        }
        factory = &found->second;
    }
    auto room = std::make_unique<ServiceRoom>(
        name, ServiceFrameConversion::FromRecord(lobby), ServiceFrameConversion::FromRecord(options),
        [this](SessionId id, const SharedFrame& frame) { SendToSession(id, frame); }, now_);
    if (factory) {
        auto plugin = (*factory)(*room);
        if (!plugin) {
            return refuse(ServiceErrorCode::PluginRefused, "room plug-in " + options.plugins.front() + " refused the room");
        }
        room->SetPlugin(std::move(plugin));
    }
    ServiceRoom& created = *(rooms_[name] = std::move(room));
    connection.log.Write(now_, LogLevel::Info, "Service: room ", name, " created in lobby \"", lobby.name, "\" by ",
                         connection.peer);
    Enter(session, created, requestId);
}

void MultiplayerServiceHost::JoinExisting(Connection& connection, Session& session, int64_t requestId,
                                          ServiceRoom& room) {
    // The player's own inactive actor takes it back.
    if (const int actor = room.ActorOf(session.id)) {
        session.room = room.Name();
        session.actor = actor;
        session.inRoom = true;
        room.Rejoin(actor, session.id, requestId);
        return;
    }
    if (room.IsFull()) {
        RoomFailed(connection, false, requestId, ServiceErrorCode::RoomFull, "room " + room.Name() + " is full");
        return;
    }
    Enter(session, room, requestId);
}

void MultiplayerServiceHost::Enter(Session& session, ServiceRoom& room, int64_t requestId) {
    session.room = room.Name();
    session.inRoom = true;
    session.actor = room.Join(session.id, session.userId, session.properties, requestId);
}

void MultiplayerServiceHost::Rejoin(Connection& connection, Session& session, int64_t requestId) {
    ServiceRoom* room = FindRoomOf(session);
    if (!room || session.actor == 0 || room->ActorOf(session.id) != session.actor) {
        session.room.clear();
        session.actor = 0;
        RoomFailed(connection, false, requestId, ServiceErrorCode::RejoinFailed,
                   "nothing to rejoin: the room or the player is gone");
        return;
    }
    session.inRoom = true;
    room->Rejoin(session.actor, session.id, requestId);
}

void MultiplayerServiceHost::On(Connection& connection, const LeaveRoomFrame& frame) {
    Session* session = Connected(connection, frame.id);
    if (!session) return;
    if (!session->inRoom) {
        Refuse(connection, frame.id, "not in a room");
        return;
    }
    ServiceRoom* room = FindRoomOf(*session);
    const int actor = session->actor;
    session->inRoom = false;
    session->room.clear();
    session->actor = 0;
    if (room) room->Leave(actor, frame.becomeInactive);
    Send(connection, ServiceFrameCodec::Encode(LeftRoomFrame{.id = frame.id}));
    Send(connection, ServiceFrameCodec::Encode(ConnectedToMasterFrame{}));
}

void MultiplayerServiceHost::On(Connection& connection, const RaiseEventFrame& frame) {
    Session* session = Connected(connection, std::nullopt);
    if (!session) return;
    ServiceRoom* room = session->inRoom ? FindRoomOf(*session) : nullptr;
    if (!room) {
        Refuse(connection, std::nullopt, "event " + std::to_string(frame.code) + " raised outside a room");
        return;
    }
    room->RaiseEvent(session->actor, frame);
}

void MultiplayerServiceHost::On(Connection& connection, const SetPropertiesFrame& frame) {
    Session* session = Connected(connection, std::nullopt);
    if (!session) return;
    JsonValue merged = session->properties;
    ServiceFrameConversion::MergeMembers(merged, frame.properties);
    if (ServiceFrameConversion::TextBytes(merged) > ServiceFrameCodec::MaxPlayerPropertyBytes) {
        Refuse(connection, std::nullopt,
               "player properties would be over " + std::to_string(ServiceFrameCodec::MaxPlayerPropertyBytes) + " bytes");
        return;
    }
    session->properties = std::move(merged);
    if (!session->inRoom) return;
    if (ServiceRoom* room = FindRoomOf(*session)) room->SetPlayerProperties(session->actor, frame.properties);
}
