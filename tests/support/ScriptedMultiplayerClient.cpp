/*
 * Plays a multiplayer service inside a test. Requests are built as Request values and pass through
 * Record, which logs them and decides whether they are accepted; with auto-answer on, accepted
 * connection and room requests then queue their usual answers. A queued answer is a pair, a state
 * change and a listener call, and Service runs them in that order, so the listener already sees
 * the new state. SetConnected and SetCurrentRoom bypass the queue.
 */
#include "tests/support/ScriptedMultiplayerClient.h"

#include <algorithm>
#include <memory>
#include <utility>

ScriptedMultiplayerClient::ScriptedMultiplayerClient() = default;

ScriptedMultiplayerClient::ScriptedMultiplayerClient(Engine& engine) : engine_(&engine) {
    // The poll captures this, so the destructor has to remove it, or the engine would call into a
    // destroyed client.
    pollId_ = engine.AddFramePoll([this] { Service(); });
}

ScriptedMultiplayerClient::~ScriptedMultiplayerClient() {
    if (engine_) engine_->RemoveFramePoll(pollId_);
}

std::vector<ScriptedMultiplayerClient::Request> ScriptedMultiplayerClient::RequestsOf(
    const std::string& operation) const {
    std::vector<Request> found;
    for (const Request& request : requests_) {
        if (request.Operation == operation) found.push_back(request);
    }
    return found;
}

size_t ScriptedMultiplayerClient::CountOf(const std::string& operation) const {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                             [&](const Request& request) { return request.Operation == operation; }));
}

// The pointer goes into requests_, so it holds only until the next request is recorded or the list
// is cleared.
const ScriptedMultiplayerClient::Request* ScriptedMultiplayerClient::Last(const std::string& operation) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->Operation == operation) return &*it;
    }
    return nullptr;
}

std::vector<std::string> ScriptedMultiplayerClient::WebRpcMethods() const {
    std::vector<std::string> methods;
    for (const Request& request : requests_) {
        if (request.Operation == "WebRpc") methods.push_back(request.Name);
    }
    return methods;
}

// Disconnecting drops the room but keeps lastRoomName_, which ReconnectAndRejoin needs.
void ScriptedMultiplayerClient::SetConnected(bool connected) {
    connected_ = connected;
    ready_ = connected;
    if (!connected) room_.reset();
}

// Being in a room implies a connection, so EnterRoom also sets connected_ and ready_; clearing the
// room leaves both as they were.
void ScriptedMultiplayerClient::SetCurrentRoom(std::optional<RoomInfo> room) {
    if (room) {
        EnterRoom(std::move(*room));
    } else {
        room_.reset();
    }
}

// Refusal goes by operation name, so Refuse("WebRpc") blocks all web methods alike. Refused
// requests are logged too, with Accepted false, so a test can still count the attempts.
bool ScriptedMultiplayerClient::Record(Request request) {
    request.Accepted = !refused_.contains(request.Operation);
    const bool accepted = request.Accepted;
    requests_.push_back(std::move(request));
    return accepted;
}

// An empty apply means the callback reports no state change; Service checks for it before calling.
void ScriptedMultiplayerClient::Enqueue(std::function<void()> apply, std::function<void(MultiplayerListener&)> call) {
    queue_.push_back({std::move(apply), std::move(call)});
}

RoomPlayer ScriptedMultiplayerClient::LocalPlayer() const {
    RoomPlayer player;
    player.ActorNumber = localActor_;
    player.CustomProperties = localProperties_;
    player.IsLocal = true;
    return player;
}

// The pointer goes into room_->Players and is invalid once that list grows or the room is
// replaced.
RoomPlayer* ScriptedMultiplayerClient::FindPlayer(int actorNumber) {
    if (!room_) return nullptr;
    for (RoomPlayer& player : room_->Players) {
        if (player.ActorNumber == actorNumber) return &player;
    }
    return nullptr;
}

void ScriptedMultiplayerClient::EnterRoom(RoomInfo room) {
    // The local player is recognised by its flag or by its actor number, so a room that lists it
    // either way does not get it twice.
    const bool hasLocal = std::any_of(room.Players.begin(), room.Players.end(), [this](const RoomPlayer& player) {
        return player.IsLocal || player.ActorNumber == localActor_;
    });
    if (!hasLocal) room.Players.push_back(LocalPlayer());
    // The local player may just have been appended last: players 2 and 3 plus local player 1
    // become 1, 2, 3.
    std::sort(room.Players.begin(), room.Players.end(),
              [](const RoomPlayer& a, const RoomPlayer& b) { return a.ActorNumber < b.ActorNumber; });
    // A count given by the test stays even when it differs from the list; only zero is filled in.
    if (room.PlayerCount == 0) room.PlayerCount = static_cast<int>(room.Players.size());
    lastRoomName_ = room.Name;
    connected_ = true;
    ready_ = true;
    room_ = std::move(room);
}

// ready_ is left alone here; it is the connected-to-master step that sets it.
void ScriptedMultiplayerClient::QueueConnected() {
    Enqueue([this] { connected_ = true; }, [](MultiplayerListener& l) { l.OnConnected(); });
}

void ScriptedMultiplayerClient::QueueConnectedToMaster() {
    Enqueue(
        [this] {
            connected_ = true;
            ready_ = true;
        },
        [](MultiplayerListener& l) { l.OnConnectedToMaster(); });
}

void ScriptedMultiplayerClient::QueueJoinedLobby(const std::string& lobbyName) {
    Enqueue([this, lobbyName] { lobbyName_ = lobbyName; }, [](MultiplayerListener& l) { l.OnJoinedLobby(); });
}

void ScriptedMultiplayerClient::QueueConnectionFailed(const std::string& cause) {
    Enqueue(
        [this] {
            connected_ = false;
            ready_ = false;
        },
        [cause](MultiplayerListener& l) { l.OnConnectionFailed(cause); });
}

void ScriptedMultiplayerClient::QueueConnectionLost(const std::string& cause) {
    Enqueue([this] { SetConnected(false); }, [cause](MultiplayerListener& l) { l.OnConnectionLost(cause); });
}

void ScriptedMultiplayerClient::QueueDisconnected() {
    Enqueue([this] { SetConnected(false); }, [](MultiplayerListener& l) { l.OnDisconnected(); });
}

void ScriptedMultiplayerClient::QueueCustomAuthenticationFailed(const std::string& message) {
    Enqueue([this] { SetConnected(false); },
            [message](MultiplayerListener& l) { l.OnCustomAuthenticationFailed(message); });
}

void ScriptedMultiplayerClient::QueueJoinedRoom(RoomInfo room) {
    // The lambda is mutable so that it can move its own copy of the room out, which works because
    // Service runs each entry once.
    Enqueue([this, room]() mutable { EnterRoom(std::move(room)); }, [](MultiplayerListener& l) { l.OnJoinedRoom(); });
}

// The room is worked out now, not at delivery, so later requests do not change it. The newest
// create or join request wins: CreateRoom("a") followed by JoinRoom("b") gives "b", with default
// options because JoinRoom records none. With no such request, the name of the last room entered
// is used.
void ScriptedMultiplayerClient::QueueJoinedRoom() {
    RoomInfo room;
    room.Name = lastRoomName_;
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->Operation == "CreateRoom" || it->Operation == "JoinOrCreateRoom" || it->Operation == "JoinRoom") {
            room.Name = it->Name;
            room.MaxPlayers = it->Options.MaxPlayers;
            room.CustomProperties = it->Options.CustomRoomProperties;
            break;
        }
    }
    QueueJoinedRoom(std::move(room));
}

void ScriptedMultiplayerClient::QueueCreateRoomFailed(short code, const std::string& message) {
    Enqueue({}, [code, message](MultiplayerListener& l) { l.OnCreateRoomFailed(code, message); });
}

void ScriptedMultiplayerClient::QueueJoinRoomFailed(short code, const std::string& message) {
    Enqueue({}, [code, message](MultiplayerListener& l) { l.OnJoinRoomFailed(code, message); });
}

void ScriptedMultiplayerClient::QueueLeftRoom() {
    Enqueue(
        [this] {
            room_.reset();
            // After leaving, the client is still connected but not ready until connected to master
            // is delivered again.
            ready_ = false;
        },
        [](MultiplayerListener& l) { l.OnLeftRoom(); });
}

void ScriptedMultiplayerClient::QueuePlayerEntered(RoomPlayer player) {
    Enqueue(
        [this, player] {
            if (!room_) return;
            room_->Players.push_back(player);
            // The count is taken from the list and replaces one the test had set: a room given as
            // 5 with 2 players listed becomes 3 after one entry.
            room_->PlayerCount = static_cast<int>(room_->Players.size());
        },
        [player](MultiplayerListener& l) { l.OnPlayerEnteredRoom(player); });
}

void ScriptedMultiplayerClient::QueuePlayerDisconnected(int actorNumber) {
    // The state change and the listener call are separate functions, so they share this player:
    // the first fills it at delivery, the second hands it on. For an actor not in the room, the
    // listener gets a player with just the number set.
    auto delivered = std::make_shared<RoomPlayer>();
    delivered->ActorNumber = actorNumber;
    Enqueue(
        [this, actorNumber, delivered] {
            if (RoomPlayer* player = FindPlayer(actorNumber)) {
                // The player stays in the list and in PlayerCount, as one who may come back.
                player->IsInactive = true;
                *delivered = *player;
            }
        },
        [delivered](MultiplayerListener& l) { l.OnPlayerDisconnected(*delivered); });
}

void ScriptedMultiplayerClient::QueuePlayerPropertiesUpdate(int actorNumber,
                                                            const std::map<std::string, std::string>& properties) {
    auto delivered = std::make_shared<RoomPlayer>();
    delivered->ActorNumber = actorNumber;
    Enqueue(
        [this, actorNumber, properties, delivered] {
            RoomPlayer* player = FindPlayer(actorNumber);
            if (!player) return;
            for (const auto& [key, value] : properties) player->CustomProperties.Set(key, JsonValue::FromString(value));
            // For a player flagged as local the client's own copy must follow, or
            // LocalPlayerProperties would disagree with the room.
            if (player->IsLocal) localProperties_ = player->CustomProperties;
            *delivered = *player;
        },
        [delivered](MultiplayerListener& l) { l.OnPlayerPropertiesUpdate(*delivered); });
}

void ScriptedMultiplayerClient::QueueEvent(uint8_t code, JsonValue content, int senderId) {
    Enqueue({}, [code, content = std::move(content), senderId](MultiplayerListener& l) {
        l.OnEventReceived(code, content, senderId);
    });
}

void ScriptedMultiplayerClient::QueueEvent(uint8_t code, const std::string& jsonText, int senderId) {
    QueueEvent(code, JsonValue::FromString(jsonText), senderId);
}

void ScriptedMultiplayerClient::QueueWebRpcResponse(const std::string& method, const std::string& answer) {
    Enqueue({}, [method, answer](MultiplayerListener& l) { l.OnWebRpcResponse(method, answer); });
}

void ScriptedMultiplayerClient::Queue(std::function<void(MultiplayerListener&)> callback) {
    Enqueue({}, std::move(callback));
}

bool ScriptedMultiplayerClient::Connect(const std::string& gameVersion) {
    Request request;
    request.Operation = "Connect";
    request.Name = gameVersion;
    request.Flag = autoJoinLobby_;
    if (!Record(std::move(request))) return false;
    if (autoAnswer_) {
        // The listener hears these in queue order, with the lobby last and only under auto-join.
        // Connect itself returns before any of this state changes.
        QueueConnected();
        QueueConnectedToMaster();
        if (autoJoinLobby_) QueueJoinedLobby();
    }
    return true;
}

void ScriptedMultiplayerClient::SetAutoJoinLobby(bool autoJoin) {
    Request request;
    request.Operation = "SetAutoJoinLobby";
    request.Flag = autoJoin;
    // The result is not used: refusing this operation only marks the record, and the setting
    // changes all the same.
    Record(std::move(request));
    autoJoinLobby_ = autoJoin;
}

bool ScriptedMultiplayerClient::Reconnect() {
    Request request;
    request.Operation = "Reconnect";
    if (!Record(std::move(request))) return false;
    // Unlike Connect, this answers with connected to master alone: no OnConnected, and no lobby
    // even under auto-join.
    if (autoAnswer_) QueueConnectedToMaster();
    return true;
}

bool ScriptedMultiplayerClient::ReconnectAndRejoin() {
    Request request;
    request.Operation = "ReconnectAndRejoin";
    if (!Record(std::move(request))) return false;
    if (autoAnswer_) {
        QueueConnectedToMaster();
        // With no room entered earlier there is nothing to rejoin. Otherwise just the name is
        // carried over, not the earlier players or properties.
        if (!lastRoomName_.empty()) {
            RoomInfo room;
            room.Name = lastRoomName_;
            QueueJoinedRoom(std::move(room));
        }
    }
    return true;
}

void ScriptedMultiplayerClient::Disconnect() {
    Request request;
    request.Operation = "Disconnect";
    if (Record(std::move(request)) && autoAnswer_) QueueDisconnected();
}

bool ScriptedMultiplayerClient::CreateRoom(const std::string& roomName, const RoomOptions& options,
                                           const TypedLobby& lobby) {
    Request request;
    request.Operation = "CreateRoom";
    request.Name = roomName;
    request.Options = options;
    request.Lobby = lobby;
    if (!Record(std::move(request))) return false;
    // This has to follow Record, because QueueJoinedRoom takes the name and options from the
    // newest logged request, which is now this one.
    if (autoAnswer_) QueueJoinedRoom();
    return true;
}

bool ScriptedMultiplayerClient::JoinRoom(const std::string& roomName) {
    Request request;
    request.Operation = "JoinRoom";
    request.Name = roomName;
    if (!Record(std::move(request))) return false;
    if (autoAnswer_) QueueJoinedRoom();
    return true;
}

bool ScriptedMultiplayerClient::JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options,
                                                 const TypedLobby& lobby) {
    Request request;
    request.Operation = "JoinOrCreateRoom";
    request.Name = roomName;
    request.Options = options;
    request.Lobby = lobby;
    if (!Record(std::move(request))) return false;
    if (autoAnswer_) QueueJoinedRoom();
    return true;
}

bool ScriptedMultiplayerClient::LeaveRoom(bool becomeInactive) {
    Request request;
    request.Operation = "LeaveRoom";
    request.Flag = becomeInactive;
    if (!Record(std::move(request))) return false;
    if (autoAnswer_) {
        // The order matters: leaving clears ready_ and the master step sets it again, so the
        // reverse order would end with a client that is not ready.
        QueueLeftRoom();
        QueueConnectedToMaster();
    }
    return true;
}

// Auto-answer does not echo events, whatever the receivers; a test that wants one to arrive queues
// it with QueueEvent.
bool ScriptedMultiplayerClient::RaiseEvent(uint8_t code, const JsonValue& content, bool reliable,
                                           EventReceivers receivers) {
    Request request;
    request.Operation = "RaiseEvent";
    request.Code = code;
    request.Content = content;
    request.Flag = reliable;
    request.Receivers = receivers;
    return Record(std::move(request));
}

void ScriptedMultiplayerClient::SendOutgoingCommands() {
    Request request;
    request.Operation = "SendOutgoingCommands";
    Record(std::move(request));
}

// No answer is queued here even with auto-answer on; the test supplies it through
// QueueWebRpcResponse. Absent parameters are logged as absent, distinct from an empty map.
bool ScriptedMultiplayerClient::WebRpc(const std::string& method,
                                       const std::optional<std::map<std::string, std::string>>& parameters) {
    Request request;
    request.Operation = "WebRpc";
    request.Name = method;
    request.Parameters = parameters;
    return Record(std::move(request));
}

// Takes effect at once and without a callback. The properties are kept outside a room too, and
// LocalPlayer carries them into a room that EnterRoom adds the player to.
bool ScriptedMultiplayerClient::SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) {
    Request request;
    request.Operation = "SetLocalPlayerProperties";
    request.Parameters = properties;
    if (!Record(std::move(request))) return false;
    for (const auto& [key, value] : properties) localProperties_.Set(key, JsonValue::FromString(value));
    if (RoomPlayer* local = FindPlayer(localActor_)) local->CustomProperties = localProperties_;
    return true;
}

// The record does not hold the seconds; a test reads them through KeepAliveInBackground.
void ScriptedMultiplayerClient::SetKeepAliveInBackground(float seconds) {
    Request request;
    request.Operation = "SetKeepAliveInBackground";
    Record(std::move(request));
    keepAlive_ = seconds;
}

void ScriptedMultiplayerClient::SetDisconnectTimeout(int milliseconds) {
    Request request;
    request.Operation = "SetDisconnectTimeout";
    Record(std::move(request));
    disconnectTimeout_ = milliseconds;
}

void ScriptedMultiplayerClient::Service() {
    ++serviceCalls_;
    // The number due is fixed at the start, so callbacks that queue more do not lengthen this
    // pass: with 2 waiting and the first queueing a third, 2 are delivered and 1 is left. The
    // empty check covers a callback that calls Service itself and drains the queue.
    for (size_t due = queue_.size(); due > 0 && !queue_.empty(); --due) {
        Pending pending = std::move(queue_.front());
        queue_.pop_front();
        if (pending.apply) pending.apply();
        // Without a listener the state change has still happened, and the callback is dropped.
        if (listener_ && pending.call) pending.call(*listener_);
    }
}
