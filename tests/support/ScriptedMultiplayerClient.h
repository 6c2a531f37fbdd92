#pragma once
// A multiplayer service that the test plays: it records every request, accepts or refuses each
// as scripted, and delivers the callbacks the test queues, only from Service(). State a test can
// read back (connection, room, local player properties) changes when the callback that reports it
// is delivered, as with a real service; the Set... calls change it at once, without callbacks.
//
// With auto-answer on, accepted requests queue the callbacks a healthy service would send
// (connect -> connected, connected to master; join -> joined room; leave -> left room, connected
// to master ...), so table and lobby tests need not script the plumbing.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "session/MultiplayerClient.h"

class ScriptedMultiplayerClient : public MultiplayerClient {
public:
    // One request as the client received it; only the fields of its operation are filled.
    struct Request {
        std::string Operation;  // the MultiplayerClient method name: "Connect", "RaiseEvent", ...
        std::string Name;       // game version, room name or web method
        RoomOptions Options;
        TypedLobby Lobby;
        bool Flag = false;  // automatic lobby join, become inactive, reliable
        uint8_t Code = 0;
        JsonValue Content;
        EventReceivers Receivers = EventReceivers::All;
        std::optional<std::map<std::string, std::string>> Parameters;  // web call parameters or properties
        bool Accepted = true;
    };

    ScriptedMultiplayerClient();
    // Also delivers queued callbacks once per frame of `engine`, which must outlive this client.
    explicit ScriptedMultiplayerClient(Engine& engine);
    ~ScriptedMultiplayerClient() override;
    ScriptedMultiplayerClient(const ScriptedMultiplayerClient&) = delete;
    ScriptedMultiplayerClient& operator=(const ScriptedMultiplayerClient&) = delete;

    // Requests.
    const std::vector<Request>& Requests() const { return requests_; }
    std::vector<Request> RequestsOf(const std::string& operation) const;
    size_t CountOf(const std::string& operation) const;
    // The latest request of that operation, or null.
    const Request* Last(const std::string& operation) const;
    // The web remote calls sent, by method name, in order.
    std::vector<std::string> WebRpcMethods() const;
    void ClearRequests() { requests_.clear(); }

    // Scripted answers: every operation is accepted until refused.
    void Refuse(const std::string& operation) { refused_.insert(operation); }
    void Accept(const std::string& operation) { refused_.erase(operation); }
    void SetAutoAnswer(bool on) { autoAnswer_ = on; }

    // State, at once and without callbacks.
    void SetConnected(bool connected);  // also connected to master ("ready") when true
    void SetCurrentRoom(std::optional<RoomInfo> room);
    void SetLocalActorNumber(int actorNumber) { localActor_ = actorNumber; }

    // Callbacks, delivered in queue order by the next Service().
    void QueueConnected();
    void QueueConnectedToMaster();
    void QueueJoinedLobby(const std::string& lobbyName = "");
    void QueueConnectionFailed(const std::string& cause);
    void QueueConnectionLost(const std::string& cause);
    void QueueDisconnected();
    void QueueCustomAuthenticationFailed(const std::string& message);
    // Enters `room`; the local player is added (with its properties) when the room lacks it.
    void QueueJoinedRoom(RoomInfo room);
    // Enters a room named after the latest create or join request.
    void QueueJoinedRoom();
    void QueueCreateRoomFailed(short code = 32766, const std::string& message = "Game already exists");
    void QueueJoinRoomFailed(short code = 32758, const std::string& message = "Game does not exist");
    void QueueLeftRoom();
    void QueuePlayerEntered(RoomPlayer player);
    void QueuePlayerDisconnected(int actorNumber);
    void QueuePlayerPropertiesUpdate(int actorNumber, const std::map<std::string, std::string>& properties);
    void QueueEvent(uint8_t code, JsonValue content, int senderId);
    // The usual content: JSON text carried as a string value.
    void QueueEvent(uint8_t code, const std::string& jsonText, int senderId);
    void QueueWebRpcResponse(const std::string& method, const std::string& answer);
    // Anything else a test wants the listener to hear.
    void Queue(std::function<void(MultiplayerListener&)> callback);
    size_t PendingCallbacks() const { return queue_.size(); }

    // MultiplayerClient.
    void SetListener(MultiplayerListener* listener) override { listener_ = listener; }
    MultiplayerListener* Listener() const override { return listener_; }
    bool Connect(const std::string& gameVersion) override;
    void SetAutoJoinLobby(bool autoJoin) override;
    bool Reconnect() override;
    bool ReconnectAndRejoin() override;
    void Disconnect() override;
    bool CreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby) override;
    bool JoinRoom(const std::string& roomName) override;
    bool JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby) override;
    bool LeaveRoom(bool becomeInactive) override;
    bool RaiseEvent(uint8_t code, const JsonValue& content, bool reliable, EventReceivers receivers) override;
    void SendOutgoingCommands() override;
    bool WebRpc(const std::string& method,
                const std::optional<std::map<std::string, std::string>>& parameters) override;
    bool SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) override;
    void SetKeepAliveInBackground(float seconds) override;
    void SetDisconnectTimeout(int milliseconds) override;
    bool IsConnected() const override { return connected_; }
    bool IsConnectedAndReady() const override { return connected_ && ready_; }
    bool InRoom() const override { return room_.has_value(); }
    std::optional<RoomInfo> CurrentRoom() const override { return room_; }
    JsonValue LocalPlayerProperties() const override { return localProperties_; }
    int LocalActorNumber() const override { return localActor_; }
    std::string CurrentLobbyName() const override { return lobbyName_; }
    void SetCurrentLobbyName(const std::string& name) override { lobbyName_ = name; }
    // Delivers the callbacks queued before this call; those queued meanwhile wait for the next one.
    void Service() override;

    bool AutoJoinLobby() const { return autoJoinLobby_; }
    float KeepAliveInBackground() const { return keepAlive_; }
    int DisconnectTimeout() const { return disconnectTimeout_; }
    int ServiceCalls() const { return serviceCalls_; }

private:
    struct Pending {
        std::function<void()> apply;  // the state change the callback reports
        std::function<void(MultiplayerListener&)> call;
    };

    bool Record(Request request);
    void Enqueue(std::function<void()> apply, std::function<void(MultiplayerListener&)> call);
    RoomPlayer LocalPlayer() const;
    RoomPlayer* FindPlayer(int actorNumber);
    void EnterRoom(RoomInfo room);

    std::vector<Request> requests_;
    std::set<std::string> refused_;
    std::deque<Pending> queue_;
    MultiplayerListener* listener_ = nullptr;
    bool autoAnswer_ = false;
    bool connected_ = false;
    bool ready_ = false;
    bool autoJoinLobby_ = false;
    std::optional<RoomInfo> room_;
    JsonValue localProperties_ = JsonValue::MakeObject();
    int localActor_ = 1;
    std::string lobbyName_;
    std::string lastRoomName_;
    float keepAlive_ = 0.f;
    int disconnectTimeout_ = 0;
    int serviceCalls_ = 0;
    Engine* engine_ = nullptr;
    Engine::PollId pollId_ = 0;
};
