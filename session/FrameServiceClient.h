#pragma once
// The multiplayer client over any frame channel (in-process or WebSocket): it speaks the wire
// protocol (docs/protocol.md), keeps what the game queries (connection, master, lobby, room and
// players, local properties), pings while connected and reports a connection as lost when nothing
// arrives within the disconnect time-out. Callbacks come only from Service().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/FrameChannel.h"
#include "session/MultiplayerClient.h"
#include "net/ServiceFrameCodec.h"

class FrameServiceClient : public MultiplayerClient {
public:
    // A new, unopened channel to the service for each connection; null when none can be made.
    using ChannelFactory = std::function<std::unique_ptr<FrameChannel>()>;
    // Microseconds on a steady clock (the engine's real time in the game, a manual one in tests).
    using Clock = std::function<int64_t()>;

    struct Settings {
        std::string AppId = "poker";
        // Empty: the service names the player.
        std::string UserId;
        // A ping goes out when nothing else was sent for this long.
        int64_t PingIntervalMicros = 2'000'000;
        int DisconnectTimeoutMillis = 10'000;
    };

    FrameServiceClient(ChannelFactory channels, Clock clock, Settings settings);
    FrameServiceClient(ChannelFactory channels, Clock clock);
    ~FrameServiceClient() override;
    FrameServiceClient(const FrameServiceClient&) = delete;
    FrameServiceClient& operator=(const FrameServiceClient&) = delete;

    void SetListener(MultiplayerListener* listener) override { listener_ = listener; }
    MultiplayerListener* Listener() const override { return listener_; }

    bool Connect(const std::string& gameVersion) override;
    void SetAutoJoinLobby(bool autoJoin) override { autoJoinLobby_ = autoJoin; }
    // Both need an earlier connection; rejoining also needs a room it was in.
    bool Reconnect() override;
    bool ReconnectAndRejoin() override;
    void Disconnect() override;
    bool CreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby) override;
    bool JoinRoom(const std::string& roomName) override;
    bool JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby) override;
    bool LeaveRoom(bool becomeInactive) override;
    bool RaiseEvent(uint8_t code, const JsonValue& content, bool reliable, EventReceivers receivers) override;
    void SendOutgoingCommands() override;
    bool WebRpc(const std::string& method, const std::optional<std::map<std::string, std::string>>& parameters) override;
    // Kept while disconnected and sent on every connect.
    bool SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) override;

    void SetKeepAliveInBackground(float seconds) override { keepAliveInBackground_ = seconds; }
    void SetDisconnectTimeout(int milliseconds) override;
    float KeepAliveInBackground() const { return keepAliveInBackground_; }
    int DisconnectTimeout() const { return disconnectTimeoutMillis_; }

    bool IsConnected() const override { return phase_ == Phase::Connected; }
    // Connected or still connecting: the channel may bring data at any time.
    bool HasChannel() const { return phase_ != Phase::Disconnected; }
    bool IsConnectedAndReady() const override;
    bool InRoom() const override { return room_.has_value(); }
    std::optional<RoomInfo> CurrentRoom() const override;
    JsonValue LocalPlayerProperties() const override { return localProperties_; }
    int LocalActorNumber() const override { return room_ ? localActor_ : 0; }
    std::string CurrentLobbyName() const override { return currentLobby_; }
    void SetCurrentLobbyName(const std::string& name) override { currentLobby_ = name; }
    // As the service named the player at the last connect.
    const std::string& UserId() const { return userId_; }

    void Service() override;

private:
    enum class Phase { Disconnected, Connecting, Connected };
    enum class ConnectMode { Fresh, Reconnect, Rejoin };
    enum class RoomRequest { Create, Join, JoinOrCreate, Rejoin };
    struct ChannelEvent {
        enum class Type { Opened, Frame, Closed } type;
        std::string text;
        bool wasOpen = false;
    };
    class EventQueue;

    bool StartChannel(ConnectMode mode);
    // Closes and forgets the channel and everything that lived on the connection.
    void DropConnection(const std::string& reason);
    void ConnectionLost(std::string_view cause);
    void ConnectionFailed(std::string_view cause);
    void Handle(const ChannelEvent& event);
    void HandleFrame(std::string_view text);
    void Heartbeat();
    bool CanRequestRoom() const;
    template <class Frame>
    bool SendFrame(const Frame& frame);
    int64_t NextRequestId() { return ++lastRequestId_; }

    // One handler per service frame.
    void On(const ConnectedFrame& frame);
    void On(const ConnectedToMasterFrame& frame);
    void On(const JoinedLobbyFrame& frame);
    void On(const ConnectionFailedFrame& frame);
    void On(const CustomAuthenticationFailedFrame& frame);
    void On(const JoinedRoomFrame& frame);
    void On(const CreateRoomFailedFrame& frame);
    void On(const JoinRoomFailedFrame& frame);
    void On(const LeftRoomFrame& frame);
    void On(const PlayerEnteredFrame& frame);
    void On(const PlayerLeftFrame& frame);
    void On(const PlayerDisconnectedFrame& frame);
    void On(const PlayerPropertiesFrame& frame);
    void On(const RoomPropertiesFrame& frame);
    void On(const EventFrame& frame);
    void On(const WebRpcAnswerFrame& frame);
    void On(const ErrorFrame& frame);
    void On(const DisconnectFrame& frame);
    void On(const PongFrame& frame);

    RoomPlayer* FindPlayer(int actorNumber);
    // Takes a player out of the room, or marks it inactive; gives its last state.
    std::optional<RoomPlayer> ReleasePlayer(int actorNumber, bool inactive);
    template <class Call>
    void Notify(Call&& call);

    ChannelFactory channels_;
    Clock clock_;
    Settings settings_;
    MultiplayerListener* listener_ = nullptr;

    std::unique_ptr<FrameChannel> channel_;
    uint64_t generation_ = 0;
    Phase phase_ = Phase::Disconnected;
    ConnectMode mode_ = ConnectMode::Fresh;
    std::vector<std::function<void()>> notices_;  // callbacks owed since the last Service()

    std::string gameVersion_;
    std::string token_;
    std::string userId_;
    bool autoJoinLobby_ = false;
    bool atMaster_ = false;
    bool inLobby_ = false;
    std::string currentLobby_;
    std::optional<RoomInfo> room_;
    int localActor_ = 0;
    std::string lastRoomName_;  // the room a lost connection left, for rejoining
    struct PendingRoom {
        int64_t id = 0;
        RoomRequest request = RoomRequest::Join;
    };
    std::optional<PendingRoom> pendingRoom_;
    std::optional<int64_t> pendingLeave_;
    JsonValue localProperties_ = JsonValue::MakeObject();

    int64_t lastRequestId_ = 0;
    int64_t lastHeard_ = 0;
    int64_t lastSent_ = 0;
    int badFrames_ = 0;
    float keepAliveInBackground_ = 0;
    int disconnectTimeoutMillis_;
};
