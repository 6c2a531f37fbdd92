/*
 * Turns a game's calls into request frames for a service, and the frames that come back into
 * listener callbacks and a local copy of the room. Service drives it: it runs queued notices,
 * polls the channel into an EventQueue, handles those events in order and then checks the
 * Heartbeat. A connection goes from Disconnected to Connecting, where the opened channel sends the
 * connect frame, and to Connected when the service answers. Each end goes through DropConnection,
 * which raises generation_ so that leftover events are ignored. Room calls return only whether the
 * request went out; the outcome arrives later as a callback.
 */
#include "session/FrameServiceClient.h"

#include <algorithm>
#include <type_traits>

#include "engine/Log.h"
#include "net/ServiceFrameConversion.h"

namespace {
// The tenth refused frame in a row ends the connection; one that decodes starts the count again.
constexpr int MaxBadFramesInARow = 10;
}  // namespace

// Collects what a channel reports during its Poll, so that nothing runs while the channel is
// inside its own call (a listener may reconnect, which replaces and destroys the channel).
class FrameServiceClient::EventQueue : public FrameChannelEvents {
public:
    // Kept in order of arrival. The frame text is copied, because the channel hands over only a
    // view and the event is read after Poll has returned.
    std::vector<ChannelEvent> events;
    void OnOpened() override { events.push_back({ChannelEvent::Type::Opened, {}, false}); }
    void OnFrame(std::string_view frame) override { events.push_back({ChannelEvent::Type::Frame, std::string(frame), false}); }
    void OnClosed(const std::string& reason, bool wasOpen) override {
        events.push_back({ChannelEvent::Type::Closed, reason, wasOpen});
    }
};

// The time-out is read from the member settings_, as the parameter has been moved from by then;
// settings_ must therefore be declared before disconnectTimeoutMillis_ in the class.
FrameServiceClient::FrameServiceClient(ChannelFactory channels, Clock clock, Settings settings)
    : channels_(std::move(channels)),
      clock_(std::move(clock)),
      settings_(std::move(settings)),
      disconnectTimeoutMillis_(settings_.DisconnectTimeoutMillis) {}

FrameServiceClient::FrameServiceClient(ChannelFactory channels, Clock clock)
    : FrameServiceClient(std::move(channels), std::move(clock), Settings()) {}

FrameServiceClient::~FrameServiceClient() {
    // Closes without telling the listener; notices still queued are discarded with the client.
    if (channel_) channel_->Close("client destroyed");
}

template <class Call>
void FrameServiceClient::Notify(Call&& call) {
    // A callback may call Disconnect or Reconnect on this client, so callers finish their own
    // state changes first and notify last.
    if (listener_) call(*listener_);
}

// The new channel is made and opened in a local variable, so a failure leaves the client
// Disconnected with its fields as they were. True means only that the attempt has begun: the
// connect frame goes out when Service sees the channel open.
bool FrameServiceClient::StartChannel(ConnectMode mode) {
    if (phase_ != Phase::Disconnected) return false;
    auto channel = channels_ ? channels_() : nullptr;
    if (!channel) {
        Log::Warning("Service client: no channel to the service can be made");
        return false;
    }
    if (!channel->Open()) {
        Log::Warning("Service client: the channel to the service cannot open");
        return false;
    }
    channel_ = std::move(channel);
    ++generation_;
    phase_ = Phase::Connecting;
    mode_ = mode;
    // Starts the silence clock afresh, so the time-out also covers the opening. With the times of
    // an earlier connection left in place, the next Heartbeat could give up at once.
    lastHeard_ = lastSent_ = clock_();
    badFrames_ = 0;
    return true;
}

bool FrameServiceClient::Connect(const std::string& gameVersion) {
    if (gameVersion.empty() || !StartChannel(ConnectMode::Fresh)) return false;
    // The old token and room name are cleared only once the channel has started, so a Connect that
    // returns false leaves Reconnect possible.
    gameVersion_ = gameVersion;
    token_.clear();
    lastRoomName_.clear();
    return true;
}

bool FrameServiceClient::Reconnect() {
    // The token comes from the last ConnectedFrame and survives DropConnection, so it is there
    // after a loss as well as after Disconnect.
    if (token_.empty()) return false;
    return StartChannel(ConnectMode::Reconnect);
}

bool FrameServiceClient::ReconnectAndRejoin() {
    // The room name only decides whether a rejoin is allowed; the connect frame carries the token
    // and a rejoin flag, not the name. Leaving a room clears the name, losing the connection in
    // one keeps it.
    if (token_.empty() || lastRoomName_.empty()) return false;
    return StartChannel(ConnectMode::Rejoin);
}

void FrameServiceClient::Disconnect() {
    if (phase_ == Phase::Disconnected) return;
    DropConnection("disconnect asked by the client");
    // Queued for the next Service, so the listener is not called from inside Disconnect. It is
    // delivered even if the game has begun a new connection by then.
    notices_.push_back([this] { Notify([](MultiplayerListener& listener) { listener.OnDisconnected(); }); });
}

// The common end of a connection, without a callback. The token, user id, local properties and
// last room name stay, since Reconnect and ReconnectAndRejoin build on them.
void FrameServiceClient::DropConnection(const std::string& reason) {
    if (channel_) {
        channel_->Close(reason);
        channel_.reset();
    }
    // Makes the loop in Service stop before the remaining events of the closed channel.
    ++generation_;
    phase_ = Phase::Disconnected;
    atMaster_ = false;
    inLobby_ = false;
    // Must come before the room is reset, or ReconnectAndRejoin would have no name to go by.
    if (room_) lastRoomName_ = room_->Name;
    room_.reset();
    localActor_ = 0;
    pendingRoom_.reset();
    pendingLeave_.reset();
}

void FrameServiceClient::ConnectionLost(std::string_view cause) {
    Log::Info("Service client: connection lost (", ServiceFrameCodec::Printable(cause), ")");
    DropConnection(std::string(cause));
    // Told after the drop, so the listener may call Reconnect right here: StartChannel demands the
    // Disconnected phase.
    Notify([&](MultiplayerListener& listener) { listener.OnConnectionLost(std::string(cause)); });
}

void FrameServiceClient::ConnectionFailed(std::string_view cause) {
    Log::Info("Service client: connection failed (", ServiceFrameCodec::Printable(cause), ")");
    DropConnection(std::string(cause));
    Notify([&](MultiplayerListener& listener) { listener.OnConnectionFailed(std::string(cause)); });
}

// Allows one room request at a time, and only from the master. Joining a room clears atMaster_ and
// leaving does not set it again, so after OnLeftRoom a new request has to wait for the next
// ConnectedToMasterFrame.
bool FrameServiceClient::CanRequestRoom() const {
    return phase_ == Phase::Connected && atMaster_ && !room_ && !pendingRoom_;
}

template <class Frame>
bool FrameServiceClient::SendFrame(const Frame& frame) {
    if (!channel_ || !channel_->IsOpen()) return false;
    std::string text = ServiceFrameCodec::Encode(frame);
    // Checked on the encoded text, as that is what counts against the limit. An oversized frame is
    // refused here and the connection goes on.
    if (text.size() > ServiceFrameCodec::MaxClientFrameBytes) {
        Log::Warning("Service client: a ", Frame::Kind, " frame of ", text.size(), " bytes is over the limit of ",
                     ServiceFrameCodec::MaxClientFrameBytes);
        return false;
    }
    if (!channel_->Send(std::move(text))) return false;
    // Any frame sent postpones the next ping, so a busy client sends none.
    lastSent_ = clock_();
    return true;
}

bool FrameServiceClient::CreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby) {
    if (!CanRequestRoom()) return false;
    const CreateRoomFrame frame{.id = NextRequestId(), .roomName = roomName,
                                .options = ServiceFrameConversion::ToRecord(options),
                                .lobby = ServiceFrameConversion::ToRecord(lobby)};
    if (!SendFrame(frame)) return false;
    // Remembered only after the send has succeeded, otherwise a refused frame would block later
    // room requests. The id lets an ErrorFrame be matched to this request, and the kind picks the
    // callback for it.
    pendingRoom_ = PendingRoom{frame.id, RoomRequest::Create};
    return true;
}

bool FrameServiceClient::JoinRoom(const std::string& roomName) {
    if (!CanRequestRoom() || roomName.empty()) return false;
    const JoinRoomFrame frame{.id = NextRequestId(), .roomName = roomName};
    if (!SendFrame(frame)) return false;
    pendingRoom_ = PendingRoom{frame.id, RoomRequest::Join};
    return true;
}

bool FrameServiceClient::JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options,
                                          const TypedLobby& lobby) {
    if (!CanRequestRoom() || roomName.empty()) return false;
    const JoinOrCreateRoomFrame frame{.id = NextRequestId(), .roomName = roomName,
                                      .options = ServiceFrameConversion::ToRecord(options),
                                      .lobby = ServiceFrameConversion::ToRecord(lobby)};
    if (!SendFrame(frame)) return false;
    pendingRoom_ = PendingRoom{frame.id, RoomRequest::JoinOrCreate};
    return true;
}

// The room stays in place until LeftRoomFrame arrives, but RaiseEvent and a second LeaveRoom are
// refused meanwhile. An ErrorFrame with this id lifts that block.
bool FrameServiceClient::LeaveRoom(bool becomeInactive) {
    if (phase_ != Phase::Connected || !room_ || pendingLeave_) return false;
    const LeaveRoomFrame frame{.id = NextRequestId(), .becomeInactive = becomeInactive};
    if (!SendFrame(frame)) return false;
    pendingLeave_ = frame.id;
    return true;
}

bool FrameServiceClient::RaiseEvent(uint8_t code, const JsonValue& content, bool reliable, EventReceivers receivers) {
    // Code 0 is refused, as are events once a leave is under way.
    if (phase_ != Phase::Connected || !room_ || pendingLeave_ || code == 0) return false;
    return SendFrame(RaiseEventFrame{.code = code, .content = content, .reliable = reliable,
                                     .receivers = std::string(ServiceFrameConversion::ReceiversName(receivers))});
}

void FrameServiceClient::SendOutgoingCommands() {
    if (channel_) channel_->Flush();
}

// Needs a connection but no room. The id is not remembered: the listener gets the answer by method
// name, and an ErrorFrame for this call is only logged.
bool FrameServiceClient::WebRpc(const std::string& method,
                                const std::optional<std::map<std::string, std::string>>& parameters) {
    if (phase_ != Phase::Connected || method.empty()) return false;
    WebRpcFrame frame;
    frame.id = NextRequestId();
    frame.method = method;
    if (parameters) frame.parameters = ServiceFrameConversion::TextObject(*parameters);
    return SendFrame(frame);
}

bool FrameServiceClient::SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) {
    const JsonValue changes = ServiceFrameConversion::TextObject(properties);
    // Merged into a copy, so a refusal leaves the current properties untouched. The limit applies
    // to the merged whole, not to the changes: many small calls can reach it together.
    JsonValue merged = localProperties_;
    ServiceFrameConversion::MergeMembers(merged, changes);
    const bool emptyKey = properties.count("") != 0;
    if (emptyKey || ServiceFrameConversion::TextBytes(merged) > ServiceFrameCodec::MaxPlayerPropertyBytes) {
        Log::Warning("Service client: player properties refused (",
                     emptyKey ? "an empty key" : "over the size limit", ")");
        return false;
    }
    localProperties_ = std::move(merged);
    if (room_) {
        // Updates the player in the room too, because On(PlayerPropertiesFrame) does not merge the
        // service's echo for the local player.
        if (RoomPlayer* self = FindPlayer(localActor_)) self->CustomProperties = localProperties_;
    }
    // Only the changes are sent. Before the connection stands nothing goes out; On(ConnectedFrame)
    // then sends the whole set.
    if (phase_ == Phase::Connected) SendFrame(SetPropertiesFrame{.properties = changes});
    return true;
}

void FrameServiceClient::SetDisconnectTimeout(int milliseconds) {
    // Zero or less would make Heartbeat treat almost any silence as a lost connection.
    if (milliseconds <= 0) {
        Log::Warning("Service client: disconnect time-out of ", milliseconds, " ms ignored");
        return;
    }
    disconnectTimeoutMillis_ = milliseconds;
}

bool FrameServiceClient::IsConnectedAndReady() const {
    // False between places as well: after leaving a room neither atMaster_ nor room_ holds until
    // the master is reported again.
    return phase_ == Phase::Connected && (atMaster_ || room_) && !pendingRoom_ && !pendingLeave_;
}

std::optional<RoomInfo> FrameServiceClient::CurrentRoom() const {
    if (!room_) return std::nullopt;
    RoomInfo room = *room_;
    // Counted afresh, since the stored number dates from the join while Players changes with every
    // arrival and departure. Inactive players stay in the list and so are counted.
    room.PlayerCount = static_cast<int>(room.Players.size());
    return room;
}

void FrameServiceClient::Service() {
    std::vector<std::function<void()>> notices;
    // Swapped out first, so a notice that calls Disconnect adds to the next round instead of
    // growing the vector being walked.
    notices.swap(notices_);
    for (auto& notice : notices) notice();
    if (channel_) {
        EventQueue queue;
        channel_->Poll(queue);
        const uint64_t generation = generation_;
        for (const auto& event : queue.events) {
            // If a DisconnectFrame and a Closed event arrive in one poll with generation_ at 4,
            // the frame drops the connection and makes it 5, so Closed is skipped and the listener
            // hears of one loss, not two. A reconnect from that callback makes it 6, and the new
            // channel is spared the old events.
            if (generation != generation_) break;  // the connection was dropped or replaced meanwhile
            Handle(event);
        }
    }
    // Runs after the events, so that frames just read count as heard before the silence is
    // measured.
    Heartbeat();
}

void FrameServiceClient::Handle(const ChannelEvent& event) {
    switch (event.type) {
        case ChannelEvent::Type::Opened: {
            lastHeard_ = clock_();
            ConnectFrame connect;
            connect.id = NextRequestId();
            connect.appId = settings_.AppId;
            connect.gameVersion = gameVersion_;
            // The id the service gave on an earlier connection goes before the configured one,
            // even for a fresh connect.
            connect.userId = userId_.empty() ? settings_.UserId : userId_;
            if (mode_ != ConnectMode::Fresh) connect.token = token_;
            connect.rejoin = mode_ == ConnectMode::Rejoin;
            // The connect frame doubles as the room request here: its id lets an ErrorFrame be
            // reported as a failed join, and the pending entry holds back the lobby join and other
            // room requests.
            if (connect.rejoin) pendingRoom_ = PendingRoom{connect.id, RoomRequest::Rejoin};
            if (!SendFrame(connect)) ConnectionFailed(ServiceCause::ExceptionOnConnect);
            break;
        }
        case ChannelEvent::Type::Frame:
            lastHeard_ = clock_();
            HandleFrame(event.text);
            break;
        case ChannelEvent::Type::Closed:
            Log::Info("Service client: the channel closed (", ServiceFrameCodec::Printable(event.text, 120), ")");
            // The phase decides which callback fits: a connection that was up is lost, one still
            // being made has failed.
            if (phase_ == Phase::Connected) {
                ConnectionLost(ServiceCause::DisconnectByServerReasonUnknown);
            } else {
                ConnectionFailed(ServiceCause::ExceptionOnConnect);
            }
            break;
    }
}

void FrameServiceClient::HandleFrame(std::string_view text) {
    auto decoded = ServiceFrameCodec::DecodeServerFrame(text);
    if (!decoded.frame) {
        Log::Warning("Service client: refused a frame from the service: ", decoded.error);
        // Refused frames still refresh lastHeard_ in Handle, so the time-out would not catch a
        // service that sends only unreadable ones; this count does.
        if (++badFrames_ >= MaxBadFramesInARow) ConnectionLost(ServiceCause::ExceptionOnReceive);
        return;
    }
    badFrames_ = 0;
    // Picks the On overload for the decoded type at compile time, so each frame type the decoder
    // can return needs one.
    std::visit(
        [this](const auto& frame) {
            using Frame = std::decay_t<decltype(frame)>;
            // Before the service has said "connected", only its answers to the connect count.
            constexpr bool duringConnect = std::is_same_v<Frame, ConnectedFrame> ||
                                           std::is_same_v<Frame, ConnectionFailedFrame> ||
                                           std::is_same_v<Frame, CustomAuthenticationFailedFrame> ||
                                           std::is_same_v<Frame, DisconnectFrame> || std::is_same_v<Frame, ErrorFrame>;
            if (phase_ == Phase::Connecting && !duringConnect) {
                Log::Warning("Service client: ignored a ", Frame::Kind, " frame before the connect was answered");
                return;
            }
            On(frame);
        },
        *decoded.frame);
}

void FrameServiceClient::Heartbeat() {
    if (phase_ == Phase::Disconnected) return;
    const int64_t now = clock_();
    // The clock runs in microseconds and the setting in milliseconds: 10,000 ms becomes
    // 10,000,000. Widening before the product matters, as a 32-bit int would overflow above
    // 2,147,483 ms, about 36 minutes.
    if (now - lastHeard_ > int64_t{disconnectTimeoutMillis_} * 1000) {
        if (phase_ == Phase::Connected) {
            ConnectionLost(ServiceCause::ClientTimeout);
        } else {
            ConnectionFailed(ServiceCause::ClientTimeout);
        }
        return;
    }
    // Pings only when nothing else has been sent for the interval. The answer refreshes
    // lastHeard_, which keeps a quiet connection from timing out.
    if (phase_ == Phase::Connected && now - lastSent_ >= settings_.PingIntervalMicros) {
        SendFrame(PingFrame{.time = now});
    }
}

// The pointer goes into Players and is good only until the list changes or the room is reset, so
// it must not be held across a callback.
RoomPlayer* FrameServiceClient::FindPlayer(int actorNumber) {
    if (!room_) return nullptr;
    for (auto& player : room_->Players) {
        if (player.ActorNumber == actorNumber) return &player;
    }
    return nullptr;
}

// An inactive player stays in the list, marked, while one gone for good is removed. Returns a
// copy, because the erase invalidates the pointer and the listener still needs the player's last
// state. Empty when there is no room or no such player.
std::optional<RoomPlayer> FrameServiceClient::ReleasePlayer(int actorNumber, bool inactive) {
    RoomPlayer* player = FindPlayer(actorNumber);
    if (!player) return std::nullopt;
    player->IsInactive = inactive;
    RoomPlayer last = *player;
    // The pointer's distance from the start of the storage is the index: with actors 1, 3 and 5,
    // actor 3 gives 1.
    if (!inactive) room_->Players.erase(room_->Players.begin() + (player - room_->Players.data()));
    return last;
}

void FrameServiceClient::On(const ConnectedFrame& frame) {
    // A second ConnectedFrame on the same connection is ignored, so token and user id are not
    // replaced midway.
    if (phase_ != Phase::Connecting) return;
    phase_ = Phase::Connected;
    token_ = frame.token;
    userId_ = frame.userId;
    // Before any callback, so that the properties reach the service ahead of a room request.
    if (localProperties_.Size() > 0) SendFrame(SetPropertiesFrame{.properties = localProperties_});
    Notify([](MultiplayerListener& listener) { listener.OnConnected(); });
}

void FrameServiceClient::On(const ConnectedToMasterFrame&) {
    atMaster_ = true;
    const bool rejoining = pendingRoom_ && pendingRoom_->request == RoomRequest::Rejoin;
    // Skipped during a rejoin, when the client is on its way to a room and not to the lobby.
    if (autoJoinLobby_ && !inLobby_ && !rejoining) SendFrame(JoinLobbyFrame{});
    Notify([](MultiplayerListener& listener) { listener.OnConnectedToMaster(); });
}

void FrameServiceClient::On(const JoinedLobbyFrame& frame) {
    inLobby_ = true;
    currentLobby_ = frame.lobby.name;
    Notify([](MultiplayerListener& listener) { listener.OnJoinedLobby(); });
}

void FrameServiceClient::On(const ConnectionFailedFrame& frame) {
    Log::Warning("Service client: the service refused the connection: ", ServiceFrameCodec::Printable(frame.message, 200));
    ConnectionFailed(frame.cause.empty() ? ServiceCause::ExceptionOnConnect : std::string_view(frame.cause));
}

void FrameServiceClient::On(const CustomAuthenticationFailedFrame& frame) {
    DropConnection("custom authentication failed");
    Notify([&](MultiplayerListener& listener) { listener.OnCustomAuthenticationFailed(frame.message); });
}

// Enters a room whichever request led there: create, join, join-or-create or rejoin. The RoomInfo
// is built completely before it replaces room_, and all flags are settled before the listener is
// told.
void FrameServiceClient::On(const JoinedRoomFrame& frame) {
    RoomInfo room;
    room.Name = frame.room.name;
    room.MaxPlayers = frame.room.maxPlayers;
    room.CustomProperties = ServiceFrameConversion::ObjectOrEmpty(frame.room.properties);
    for (const auto& record : frame.room.players) {
        RoomPlayer player = ServiceFrameConversion::FromRecord(record);
        player.IsLocal = player.ActorNumber == frame.actorNumber;
        // The client's own values win over those in the record, which may lag behind a recent
        // SetLocalPlayerProperties.
        if (player.IsLocal) player.CustomProperties = localProperties_;
        room.Players.push_back(std::move(player));
    }
    // Players stay ordered by actor number; On(PlayerEnteredFrame) relies on this to find its
    // place.
    std::sort(room.Players.begin(), room.Players.end(),
              [](const RoomPlayer& a, const RoomPlayer& b) { return a.ActorNumber < b.ActorNumber; });
    room.PlayerCount = static_cast<int>(room.Players.size());
    room_ = std::move(room);
    localActor_ = frame.actorNumber;
    lastRoomName_ = frame.room.name;
    currentLobby_ = frame.room.lobby.name;
    atMaster_ = false;
    inLobby_ = false;
    pendingRoom_.reset();
    Notify([](MultiplayerListener& listener) { listener.OnJoinedRoom(); });
}

void FrameServiceClient::On(const CreateRoomFailedFrame& frame) {
    // Cleared before the callback, so that the listener can ask for another room from within it.
    pendingRoom_.reset();
    Notify([&](MultiplayerListener& listener) { listener.OnCreateRoomFailed(frame.code, frame.message); });
}

void FrameServiceClient::On(const JoinRoomFailedFrame& frame) {
    pendingRoom_.reset();
    Notify([&](MultiplayerListener& listener) { listener.OnJoinRoomFailed(frame.code, frame.message); });
}

void FrameServiceClient::On(const LeftRoomFrame&) {
    room_.reset();
    localActor_ = 0;
    // A room left on purpose is not one to rejoin, so ReconnectAndRejoin returns false from here
    // until another room is joined.
    lastRoomName_.clear();
    pendingLeave_.reset();
    Notify([](MultiplayerListener& listener) { listener.OnLeftRoom(); });
}

void FrameServiceClient::On(const PlayerEnteredFrame& frame) {
    if (!room_) return;
    RoomPlayer player = ServiceFrameConversion::FromRecord(frame.player);
    if (RoomPlayer* known = FindPlayer(player.ActorNumber)) {
        // A known actor number, such as an inactive player coming back, replaces the entry instead
        // of adding a second one. Whether it is the local player is carried over from the old
        // entry.
        player.IsLocal = known->IsLocal;
        *known = player;
    } else {
        // Inserts before the first higher number: actor 3 entering a room of 1, 2 and 5 goes ahead
        // of 5, and the highest number goes to the end.
        const auto at = std::find_if(room_->Players.begin(), room_->Players.end(),
                                     [&](const RoomPlayer& other) { return other.ActorNumber > player.ActorNumber; });
        room_->Players.insert(at, player);
    }
    Notify([&](MultiplayerListener& listener) { listener.OnPlayerEnteredRoom(player); });
}

void FrameServiceClient::On(const PlayerLeftFrame& frame) {
    // An unknown actor number gives no callback.
    if (const auto player = ReleasePlayer(frame.actorNumber, frame.inactive)) {
        Notify([&](MultiplayerListener& listener) { listener.OnPlayerLeftRoom(*player); });
    }
}

void FrameServiceClient::On(const PlayerDisconnectedFrame& frame) {
    // Changes the list just as a PlayerLeftFrame does; only the callback differs.
    if (const auto player = ReleasePlayer(frame.actorNumber, frame.inactive)) {
        Notify([&](MultiplayerListener& listener) { listener.OnPlayerDisconnected(*player); });
    }
}

void FrameServiceClient::On(const PlayerPropertiesFrame& frame) {
    RoomPlayer* player = FindPlayer(frame.actorNumber);
    if (!player) return;
    // The local player's own values are already in place, and may be newer than this echo.
    if (!player->IsLocal) ServiceFrameConversion::MergeMembers(player->CustomProperties, frame.properties);
    // A copy, because the callback may drop the connection and with it the room that holds the
    // player.
    const RoomPlayer copy = *player;
    Notify([&](MultiplayerListener& listener) { listener.OnPlayerPropertiesUpdate(copy); });
}

void FrameServiceClient::On(const RoomPropertiesFrame& frame) {
    if (!room_) return;
    ServiceFrameConversion::MergeMembers(room_->CustomProperties, frame.properties);
    // The listener gets only the changed members; the merged whole is in CurrentRoom.
    Notify([&](MultiplayerListener& listener) { listener.OnRoomPropertiesUpdate(frame.properties); });
}

void FrameServiceClient::On(const EventFrame& frame) {
    // Events still arrive while a leave is pending, since the room is there until LeftRoomFrame.
    if (!room_) return;
    Notify([&](MultiplayerListener& listener) {
        listener.OnEventReceived(static_cast<uint8_t>(frame.code), frame.content, frame.sender);
    });
}

void FrameServiceClient::On(const WebRpcAnswerFrame& frame) {
    if (frame.returnCode != 0) {
        Log::Info("Service client: web remote call ", ServiceFrameCodec::Printable(frame.method), " answered with code ",
                  frame.returnCode, " ", ServiceFrameCodec::Printable(frame.message, 200));
    }
    // A non-zero return code is logged but not passed on, so the listener has to judge failure
    // from the answer itself.
    Notify([&](MultiplayerListener& listener) { listener.OnWebRpcResponse(frame.method, frame.answer); });
}

void FrameServiceClient::On(const ErrorFrame& frame) {
    Log::Warning("Service client: the service refused a request: ", ServiceFrameCodec::Printable(frame.reason, 200));
    // Without an id the error belongs to no request that can be found, so the log line is all.
    if (!frame.id) return;
    // The client is still in the room, and LeaveRoom may be called again; the listener is not
    // told.
    if (pendingLeave_ && *pendingLeave_ == *frame.id) pendingLeave_.reset();
    if (!pendingRoom_ || pendingRoom_->id != *frame.id) return;
    const RoomRequest request = pendingRoom_->request;
    pendingRoom_.reset();
    // Join-or-create reports as a failed create; a plain join and a rejoin report as a failed
    // join.
    if (request == RoomRequest::Create || request == RoomRequest::JoinOrCreate) {
        Notify([&](MultiplayerListener& listener) {
            listener.OnCreateRoomFailed(ServiceErrorCode::InvalidRequest, frame.reason);
        });
    } else {
        Notify([&](MultiplayerListener& listener) {
            listener.OnJoinRoomFailed(ServiceErrorCode::InvalidRequest, frame.reason);
        });
    }
}

void FrameServiceClient::On(const DisconnectFrame& frame) {
    Log::Info("Service client: the service is closing the connection: ", ServiceFrameCodec::Printable(frame.message, 200));
    // Copied into a string of its own, so the cause outlives the choice between the constant and
    // the frame's text.
    const std::string cause = frame.cause.empty() ? std::string(ServiceCause::DisconnectByServerReasonUnknown) : frame.cause;
    if (phase_ == Phase::Connected) {
        ConnectionLost(cause);
    } else {
        ConnectionFailed(cause);
    }
}

// Nothing left to do: Handle has already refreshed lastHeard_, which is all the ping was for.
void FrameServiceClient::On(const PongFrame&) {}
