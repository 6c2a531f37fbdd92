#pragma once
// A multiplayer service that only plays back: it is connected, sits in one room with the players
// of a recorded table, and delivers the events queued on it from Service(), once per frame of the
// engine it was made with. Whatever the table raises or asks for is accepted and goes nowhere.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "session/MultiplayerClient.h"

class ReplayClient : public MultiplayerClient {
public:
    // A room of `players` actors; actor 1 is the local player. Actor n carries a "profile"
    // property whose picture is PictureAddress(n).
    ReplayClient(Engine& engine, int players);
    ~ReplayClient() override;
    ReplayClient(const ReplayClient&) = delete;
    ReplayClient& operator=(const ReplayClient&) = delete;

    static std::string PictureAddress(int actor);
    // The actor of a PictureAddress, or none for any other address.
    static std::optional<int> ActorOfPicture(const std::string& address);

    // Delivered by the next Service().
    void QueueEvent(uint8_t code, JsonValue content);
    size_t PendingEvents() const { return queue_.size(); }

    void SetListener(MultiplayerListener* listener) override { listener_ = listener; }
    MultiplayerListener* Listener() const override { return listener_; }
    bool Connect(const std::string&) override { return true; }
    void SetAutoJoinLobby(bool) override {}
    bool Reconnect() override { return true; }
    bool ReconnectAndRejoin() override { return true; }
    void Disconnect() override {}
    bool CreateRoom(const std::string&, const RoomOptions&, const TypedLobby&) override { return true; }
    bool JoinRoom(const std::string&) override { return true; }
    bool JoinOrCreateRoom(const std::string&, const RoomOptions&, const TypedLobby&) override { return true; }
    bool LeaveRoom(bool) override { return true; }
    bool RaiseEvent(uint8_t, const JsonValue&, bool, EventReceivers) override { return true; }
    void SendOutgoingCommands() override {}
    bool WebRpc(const std::string&, const std::optional<std::map<std::string, std::string>>&) override { return true; }
    bool SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) override;
    void SetKeepAliveInBackground(float) override {}
    void SetDisconnectTimeout(int) override {}
    bool IsConnected() const override { return true; }
    bool IsConnectedAndReady() const override { return true; }
    bool InRoom() const override { return true; }
    std::optional<RoomInfo> CurrentRoom() const override { return room_; }
    JsonValue LocalPlayerProperties() const override { return room_.Players.front().CustomProperties; }
    int LocalActorNumber() const override { return 1; }
    std::string CurrentLobbyName() const override { return lobbyName_; }
    void SetCurrentLobbyName(const std::string& name) override { lobbyName_ = name; }
    // Delivers the events queued before this call.
    void Service() override;

private:
    Engine& engine_;
    Engine::PollId pollId_ = 0;
    MultiplayerListener* listener_ = nullptr;
    RoomInfo room_;
    std::string lobbyName_;
    std::deque<std::pair<uint8_t, JsonValue>> queue_;
};
