/*
 * Takes each decoded client frame to its handler and keeps connections, player sessions and rooms
 * apart, because they end at different times. A connection's entry lives from Accept to OnClosed;
 * one the host closes itself is only marked closed in between. A session outlives its connection
 * and is found again by its token until Tick ends it. Frames are handled at once, but with the
 * time of the last Tick. Tick sets the new time, delivers back-end answers, then works through
 * connection checks, room timers and expiring sessions, in that order.
 */
#include "service/MultiplayerServiceHost.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "engine/RandomHex.h"
#include "net/ServiceFrameConversion.h"

MultiplayerServiceHost::MultiplayerServiceHost() : MultiplayerServiceHost(Settings()) {}

MultiplayerServiceHost::MultiplayerServiceHost(Settings settings) : settings_(std::move(settings)) {}

MultiplayerServiceHost::~MultiplayerServiceHost() = default;

ConnectionId MultiplayerServiceHost::Accept(ServiceConnection& connection) {
    const ConnectionId id = nextConnection_++;
    Connection& entry = connections_[id];
    entry.id = id;
    entry.link = &connection;
    entry.peer = connection.PeerName();
    entry.log = LogLimiter("Service: " + entry.peer, settings_.MaxLogLinesPerConnection, settings_.LogWindowMicros);
    fresh_.push_back(id);
    // A new entry starts with heardSinceTick set, so it must be in heard_ from the start; OnFrame
    // then does not add it a second time before the next tick.
    heard_.push_back(id);
    return id;
}

void MultiplayerServiceHost::OnFrame(ConnectionId id, std::string_view text) {
    const auto found = connections_.find(id);
    // A connection the host has closed can still deliver frames until OnClosed removes its entry;
    // they are ignored.
    if (found == connections_.end() || found->second.closed) return;
    Connection& connection = found->second;
    // Even a frame that turns out to be bad counts as a sign of life. The flag keeps the id in
    // heard_ once per tick, however many frames come.
    if (!connection.heardSinceTick) {
        connection.heardSinceTick = true;
        heard_.push_back(id);
    }
    auto decoded = ServiceFrameCodec::DecodeClientFrame(text);
    if (!decoded.frame) {
        connection.log.Write(now_, LogLevel::Warning, "Service: refused a frame from ", connection.peer, ": ",
                             decoded.error);
        Send(connection, ServiceFrameCodec::Encode(ErrorFrame{.id = decoded.id, .reason = decoded.error}));
        auto& bad = connection.badFrames;
        // Times leave the window once they are a full window old. With 10 frames in 60 s, a tenth
        // bad frame 59 s after the first closes the connection; at 60 s the first has dropped out
        // and nine remain.
        bad.push_back(now_);
        while (!bad.empty() && now_ - bad.front() >= settings_.BadFrameWindowMicros) bad.pop_front();
        if (bad.size() >= settings_.MaxBadFrames) {
            Drop(connection, ServiceCause::DisconnectByServerLogic,
                 "too many bad frames: " + std::to_string(bad.size()) + " within " +
                     std::to_string(settings_.BadFrameWindowMicros / 1'000'000) + " s");
        }
        return;
    }
    try {
        // The frame's type picks the On overload, so a new client frame type does not compile
        // until it has a handler.
        std::visit([&](const auto& request) { On(connection, request); }, *decoded.frame);
    } catch (const std::exception& exception) {
        // An exception costs the client this one request, not its connection. What the handler
        // changed before it threw stays changed.
        connection.log.Write(now_, LogLevel::Error, "Service: a request from ", connection.peer, " failed: ",
                             exception.what());
        Refuse(connection, decoded.id, "the service could not complete the request");
    }
    Sweep();
}

void MultiplayerServiceHost::OnClosed(ConnectionId id, const std::string& reason) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    // When the host closed the connection itself, Drop has already let the player go, and only the
    // entry is left to remove.
    if (!found->second.closed) {
        found->second.log.Write(now_, LogLevel::Info, "Service: ", found->second.peer, " closed its connection (",
                                ServiceFrameCodec::Printable(reason, 120), ")");
        found->second.closed = true;
        Detach(found->second);
    }
    found->second.log.Flush();
    // The queue entry is found by its time and id, so it must go while checkAt can still be read.
    if (found->second.checkAt) checks_.erase({*found->second.checkAt, id});
    connections_.erase(found);
    Sweep();
}

void MultiplayerServiceHost::Tick(int64_t nowMicros) {
    now_ = nowMicros;
    // Polled before DeliverAnswers, so an answer that Poll puts into answers_ goes out on this
    // same tick.
    if (gateway_) gateway_->Poll(now_);
    DeliverAnswers();
    // Must come before the heard_ pass: a new connection is in both lists, and ScheduleCheck
    // applies the connect limit only once firstTick is set.
    for (const ConnectionId id : fresh_) {
        const auto found = connections_.find(id);
        if (found != connections_.end() && !found->second.firstTick) found->second.firstTick = now_;
    }
    fresh_.clear();
    std::vector<ConnectionId> heard;
    heard.swap(heard_);
    for (const ConnectionId id : heard) {
        const auto found = connections_.find(id);
        if (found == connections_.end()) continue;
        found->second.lastHeard = now_;
        // Cleared together with the list, so that the next frame puts the connection into heard_
        // again.
        found->second.heardSinceTick = false;
        if (!found->second.closed) ScheduleCheck(found->second);
    }
    std::vector<ConnectionId> silent;
    std::vector<ConnectionId> notSignedIn;
    // A due entry only means that the connection must be looked at. Heard at 10 s, a signed-in
    // player has a check at 30,000,001; if it was heard again at 25 s, that check finds about 5 s
    // of silence and moves on to 45,000,001. Connections to close are collected first and dropped
    // after the loop.
    while (!checks_.empty() && checks_.begin()->first <= now_) {
        const ConnectionId id = checks_.begin()->second;
        checks_.erase(checks_.begin());
        const auto found = connections_.find(id);
        if (found == connections_.end()) continue;
        Connection& connection = found->second;
        connection.checkAt.reset();
        if (connection.closed) continue;
        if (connection.session == 0 && now_ - *connection.firstTick > settings_.ConnectTimeoutMicros) {
            notSignedIn.push_back(id);
        } else if (now_ - connection.lastHeard > settings_.ClientTimeoutMicros) {
            silent.push_back(id);
        } else {
            ScheduleCheck(connection);
        }
    }
    for (const ConnectionId id : silent) {
        Drop(connections_.at(id), ServiceCause::ServerTimeout,
             "nothing heard for " + std::to_string(settings_.ClientTimeoutMicros / 1'000'000) + " s");
    }
    for (const ConnectionId id : notSignedIn) {
        Drop(connections_.at(id), ServiceCause::ServerTimeout,
             "no connect within " + std::to_string(settings_.ConnectTimeoutMicros / 1'000'000) + " s");
    }
    // Rooms due now; a timer they start meanwhile waits for the next tick.
    std::vector<std::shared_ptr<RoomCell>> due;
    while (!roomWakes_.empty() && roomWakes_.begin()->first <= now_) {
        // A room removed since it asked for its timer no longer locks and is skipped. The shared
        // pointers in `due` keep the others alive while RoomTick runs.
        if (auto cell = roomWakes_.begin()->second.lock()) due.push_back(std::move(cell));
        roomWakes_.erase(roomWakes_.begin());
    }
    for (const auto& cell : due) RoomTick(*cell);
    // Link keeps an entry here just for sessions without a connection, so a session that falls due
    // has nobody on it.
    while (!expiring_.empty() && expiring_.begin()->first <= now_) {
        const auto found = sessions_.find(expiring_.begin()->second);
        expiring_.erase(expiring_.begin());
        sessionsByToken_.erase(found->second.token);
        // The account may point to a different session by now; only this session's own entry is
        // removed.
        if (const auto signedIn = sessionsByAccount_.find(found->second.account);
            signedIn != sessionsByAccount_.end() && signedIn->second == found->first) {
            sessionsByAccount_.erase(signedIn);
        }
        sessions_.erase(found);
    }
    Sweep();
}

// The time of the last tick means "at once". Connections in heard_ ask for that too, since their
// silence is counted only from the tick that notes them.
std::optional<int64_t> MultiplayerServiceHost::NextTickMicros() const {
    if (!answers_.empty() || !heard_.empty() || !fresh_.empty()) return now_;
    std::optional<int64_t> next;
    const auto earliest = [&next](int64_t at) {
        if (!next || at < *next) next = at;
    };
    if (!checks_.empty()) earliest(checks_.begin()->first);
    if (!expiring_.empty()) earliest(expiring_.begin()->first);
    if (!roomWakes_.empty()) earliest(roomWakes_.begin()->first);
    return next;
}

// Takes the earlier of the two limits. For a connection that came and was last heard at 10 s,
// silence falls due at 30,000,001 and the missing connect at 15,000,001, so the check is set for
// 15,000,001. Once signed in, only the silence limit counts.
void MultiplayerServiceHost::ScheduleCheck(Connection& connection) {
    // Strictly over the limit, as the checks in Tick read.
    int64_t due = connection.lastHeard + settings_.ClientTimeoutMicros + 1;
    if (connection.session == 0 && connection.firstTick) {
        due = std::min(due, *connection.firstTick + settings_.ConnectTimeoutMicros + 1);
    }
    // An earlier entry stays: when it falls due it finds the connection heard and moves on.
    if (connection.checkAt && *connection.checkAt <= due) return;
    // The old entry is later than the new time and has to go first, or the connection would be in
    // the queue twice.
    if (connection.checkAt) checks_.erase({*connection.checkAt, connection.id});
    connection.checkAt = due;
    checks_.emplace(due, connection.id);
}

void MultiplayerServiceHost::RegisterPlugin(std::string name, RoomPluginFactory factory) {
    plugins_[std::move(name)] = std::move(factory);
}

void MultiplayerServiceHost::SetBackendGateway(std::unique_ptr<BackendGateway> gateway) {
    gateway_ = std::move(gateway);
}

void MultiplayerServiceHost::SetAuthenticator(Authenticator authenticator) {
    authenticator_ = std::move(authenticator);
}

size_t MultiplayerServiceHost::ConnectionCount() const {
    size_t count = 0;
    // Connections closed by the host keep their entry until the transport reports their end, but
    // no longer count.
    for (const auto& [id, connection] : connections_) count += connection.closed ? 0 : 1;
    return count;
}

std::optional<MultiplayerServiceHost::RoomSummary> MultiplayerServiceHost::FindRoom(const std::string& name) const {
    const auto found = rooms_.find(name);
    if (found == rooms_.end()) return std::nullopt;
    // This is the host's copy from the room's reports, so with room loops it can lag behind the
    // room itself.
    return found->second.summary;
}

std::vector<MultiplayerServiceHost::RoomSummary> MultiplayerServiceHost::RoomsInLobby(const TypedLobby& lobby) const {
    std::vector<RoomSummary> rooms;
    for (const auto& [name, room] : rooms_) {
        const TypedLobby& in = room.summary.Lobby;
        // A lobby is told by name and type together; the same name with another type is another
        // lobby. The rooms come out in order of their names.
        if (in.Name == lobby.Name && in.Type == lobby.Type) rooms.push_back(room.summary);
    }
    return rooms;
}

MultiplayerServiceHost::RoomSummary MultiplayerServiceHost::Summary(const ServiceRoom& room) {
    RoomSummary summary;
    summary.Room.Name = room.Name();
    summary.Room.MaxPlayers = room.Options().MaxPlayers;
    summary.Room.CustomProperties = room.Properties();
    summary.Room.Players = room.Players();
    summary.Room.PlayerCount = static_cast<int>(summary.Room.Players.size());
    summary.Lobby = room.Lobby();
    summary.PropertiesListedInLobby = room.Options().CustomRoomPropertiesForLobby;
    summary.Plugins = room.Options().Plugins;
    return summary;
}

void MultiplayerServiceHost::On(Connection& connection, const ConnectFrame& frame) {
    if (connection.session != 0) {
        Refuse(connection, frame.id, "already connected");
        return;
    }
    // Marks the connection closed without Detach, which is enough here because no session is
    // attached yet. The failure frame goes first, since Send drops whatever follows the mark.
    const auto fail = [&](std::string_view cause, const std::string& message) {
        connection.log.Write(now_, LogLevel::Warning, "Service: refused the connect of ", connection.peer, ": ",
                             message);
        Send(connection, ServiceFrameCodec::Encode(
                             ConnectionFailedFrame{.id = frame.id, .cause = std::string(cause), .message = message}));
        connection.closed = true;
        connection.link->Close(message);
    };
    if (!settings_.AppId.empty() && frame.appId != settings_.AppId) {
        fail(ServiceCause::InvalidAuthentication, "unknown application \"" + ServiceFrameCodec::Printable(frame.appId) + "\"");
        return;
    }
    if (connectedPlayers_ >= settings_.MaxConnectedPlayers) {
        fail(ServiceCause::MaxCcuReached, "the service is full");
        return;
    }
    if (authenticator_) {
        if (const auto refusal = authenticator_(frame)) {
            connection.log.Write(now_, LogLevel::Warning, "Service: custom authentication refused ", connection.peer,
                                 ": ", *refusal);
            Send(connection, ServiceFrameCodec::Encode(CustomAuthenticationFailedFrame{.id = frame.id, .message = *refusal}));
            connection.closed = true;
            connection.link->Close("custom authentication failed");
            return;
        }
    }
    // An unknown or already used token is no error: the player simply gets a new session.
    const auto byToken = frame.token.empty() ? sessionsByToken_.end() : sessionsByToken_.find(frame.token);
    const bool reconnecting = byToken != sessionsByToken_.end();
    const SessionId sessionId = reconnecting ? byToken->second : NewSession(frame.userId);
    Session& session = sessions_.at(sessionId);
    // Whoever held the old token, the player or someone who took it, cannot come back with it.
    if (reconnecting) IssueToken(session);
    if (session.connection != 0) {
        // The player is back on a new connection before the old one was noticed as lost. Rejoining,
        // the actor stays active and moves over; otherwise the old connection is lost as usual.
        const auto old = connections_.find(session.connection);
        if (frame.rejoin && session.inRoom) {
            // Taking the session off the old connection first makes the Drop below find no player
            // there, so the actor is not disconnected from its room. Link with 0 then keeps the
            // count of connected players right when the session moves over.
            if (old != connections_.end()) old->second.session = 0;
            Link(session, 0);
        }
        if (old != connections_.end() && !old->second.closed) {
            Drop(old->second, ServiceCause::DisconnectByServerLogic, "replaced by a newer connection");
        }
    }
    if (authenticator_ && !reconnecting && !frame.userId.empty()) SignIn(session, frame.userId);
    // Both directions are set before anything is sent, because Rejoin works with a session that is
    // already on its connection.
    Link(session, connection.id);
    connection.session = sessionId;
    Send(connection,
         ServiceFrameCodec::Encode(ConnectedFrame{.id = frame.id, .token = session.token, .userId = session.userId}));
    Send(connection, ServiceFrameCodec::Encode(ConnectedToMasterFrame{}));
    if (frame.rejoin) Rejoin(connection, session, frame.id);
}

MultiplayerServiceHost::SessionId MultiplayerServiceHost::NewSession(const std::string& userId) {
    const SessionId id = nextSession_++;
    Session& session = sessions_[id];
    session.id = id;
    IssueToken(session);
    // A user id of digits only has the form of an account's, which a player gets only by signing
    // in (or from custom authentication): anyone else is given one of the service's.
    const bool accountForm = !userId.empty() && userId.find_first_not_of("0123456789") == std::string::npos;
    // Without an authenticator "42" is replaced by a generated "user-" name, while "42a" is kept
    // as it came.
    session.userId = userId.empty() || (accountForm && !authenticator_) ? "user-" + RandomHex(6) : userId;
    return id;
}

void MultiplayerServiceHost::IssueToken(Session& session) {
    if (!session.token.empty()) sessionsByToken_.erase(session.token);
    do {
        // Drawn again while another session holds the same token, as the index can lead to one
        // session only.
        session.token = RandomHex(16);
    } while (sessionsByToken_.count(session.token) != 0);
    sessionsByToken_[session.token] = session.id;
}

void MultiplayerServiceHost::Link(Session& session, ConnectionId connection) {
    // Keeps connectedPlayers_ and expiring_ in step with the session. Gaining a connection ends
    // the wait and counts the player; losing it at 1,000,000 with a keep time of 300,000,000 sets
    // the end to 301,000,000. keepUntil is part of the key in expiring_, so it must not change
    // while the entry is there.
    if (session.connection == 0 && connection != 0) {
        expiring_.erase({session.keepUntil, session.id});
        ++connectedPlayers_;
    } else if (session.connection != 0 && connection == 0) {
        session.keepUntil = now_ + settings_.SessionKeepMicros;
        expiring_.emplace(session.keepUntil, session.id);
        --connectedPlayers_;
    }
    session.connection = connection;
}

MultiplayerServiceHost::Session* MultiplayerServiceHost::FindSession(SessionId id) {
    const auto found = sessions_.find(id);
    // The pointer stays valid while other sessions are added, but not past the tick that ends this
    // one.
    return found == sessions_.end() ? nullptr : &found->second;
}

MultiplayerServiceHost::RoomEntry* MultiplayerServiceHost::FindRoomOf(const Session& session) {
    return FindEntry(session.room);
}

MultiplayerServiceHost::RoomEntry* MultiplayerServiceHost::FindEntry(const std::string& name) {
    const auto found = rooms_.find(name);
    return found == rooms_.end() ? nullptr : &found->second;
}

MultiplayerServiceHost::Connection* MultiplayerServiceHost::ConnectionOf(const Session& session) {
    if (session.connection == 0) return nullptr;
    const auto found = connections_.find(session.connection);
    return found == connections_.end() ? nullptr : &found->second;
}

void MultiplayerServiceHost::Send(Connection& connection, std::string frame) {
    if (!connection.closed) connection.link->Send(MakeSharedFrame(std::move(frame)));
}

void MultiplayerServiceHost::Send(Connection& connection, const SharedFrame& frame) {
    if (!connection.closed) connection.link->Send(frame);
}

void MultiplayerServiceHost::SendToSession(SessionId id, const SharedFrame& frame) {
    const Session* session = FindSession(id);
    // A player who is away misses the frame; nothing is stored for its return.
    if (!session || session->connection == 0) return;
    const auto found = connections_.find(session->connection);
    if (found != connections_.end()) Send(found->second, frame);
}

void MultiplayerServiceHost::Refuse(Connection& connection, std::optional<int64_t> requestId,
                                    const std::string& reason) {
    // Unlike Drop, this leaves the connection open, and the client may go on with other requests.
    connection.log.Write(now_, LogLevel::Warning, "Service: refused a request from ", connection.peer, ": ", reason);
    Send(connection, ServiceFrameCodec::Encode(ErrorFrame{.id = requestId, .reason = reason}));
}

void MultiplayerServiceHost::Drop(Connection& connection, std::string_view cause, const std::string& message) {
    if (connection.closed) return;
    connection.log.Write(now_, LogLevel::Info, "Service: closing the connection of ", connection.peer, ": ", message);
    // The reason must be sent before the connection is marked closed, or Send would drop it. The
    // entry itself stays until the transport calls OnClosed, so callers can still use their
    // reference afterwards.
    Send(connection, ServiceFrameCodec::Encode(DisconnectFrame{.cause = std::string(cause), .message = message}));
    connection.closed = true;
    connection.link->Close(message);
    Detach(connection);
}

void MultiplayerServiceHost::Detach(Connection& connection) {
    Session* session = FindSession(connection.session);
    // Cleared first, so a second call finds no player and does nothing.
    connection.session = 0;
    if (!session) return;
    Link(*session, 0);
    if (!session->inRoom) return;
    // Only the mark is cleared: room and actor stay in the session, so a later rejoin knows where
    // the player was.
    session->inRoom = false;
    RoomEntry* room = FindRoomOf(*session);
    const int actor = session->actor;
    // Actor 0 means the room has not yet answered the request to enter, so there is no actor to
    // disconnect. The number is captured by value because the work may run later on the room's
    // loop.
    if (room && actor != 0) InRoom(*room, true, [actor](RoomCell& cell) { cell.room->Disconnect(actor); });
}

void MultiplayerServiceHost::DeliverAnswers() {
    std::vector<PendingAnswer> answers;
    // Taken out as a whole, so an answer added while these are sent waits for the next delivery.
    answers.swap(answers_);
    for (auto& answer : answers) {
        const auto found = connections_.find(answer.connection);
        if (found == connections_.end()) continue;
        // The place is given back even when the connection is already closed and Send drops the
        // answer.
        if (found->second.webRpcInFlight > 0) --found->second.webRpcInFlight;
        Send(found->second, ServiceFrameCodec::Encode(answer.frame));
    }
}

void MultiplayerServiceHost::On(Connection& connection, const PingFrame& frame) {
    // Only a signed-in player's pings are answered: a connection that only pings holds a place.
    if (!Connected(connection, std::nullopt)) return;
    // The client's own time goes back unchanged; the service's clock plays no part in it.
    Send(connection, ServiceFrameCodec::Encode(PongFrame{.time = frame.time}));
}
