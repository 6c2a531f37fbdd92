#pragma once
// The client side of the multiplayer service, as the game uses it: connection, rooms in typed
// lobbies, table events, send now, web remote calls and player properties. Two transports
// implement it: in-process (the embedded service) and WebSocket. Every callback is delivered from
// Service(), which the main loop calls once per frame, never from inside the request.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonValue.h"
#include "net/RoomTypes.h"

// What the game hears from the service; the transports call these from Service() only.
class MultiplayerListener {
public:
    virtual ~MultiplayerListener() = default;
    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnConnectionFailed(const std::string& /*cause*/) {}
    virtual void OnConnectionLost(const std::string& /*cause*/) {}
    virtual void OnDisconnected() {}
    virtual void OnCustomAuthenticationFailed(const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(short /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(short /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
    // Left on purpose, or its time as an inactive player ran out; IsInactive when kept in the room.
    virtual void OnPlayerLeftRoom(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerDisconnected(const RoomPlayer& /*player*/) {}
    virtual void OnPlayerPropertiesUpdate(const RoomPlayer& /*player*/) {}
    // The members of the room's properties that changed.
    virtual void OnRoomPropertiesUpdate(const JsonValue& /*changes*/) {}
    virtual void OnEventReceived(uint8_t /*code*/, const JsonValue& /*content*/, int /*senderId*/) {}
    // Parameter 0 of the answer: the back end's JSON text.
    virtual void OnWebRpcResponse(const std::string& /*method*/, const std::string& /*answer*/) {}
};

class MultiplayerClient {
public:
    virtual ~MultiplayerClient() = default;

    // One listener; setting it replaces any earlier one, so it is registered exactly once.
    virtual void SetListener(MultiplayerListener* listener) = 0;
    virtual MultiplayerListener* Listener() const = 0;

    // Each returns whether the request could be made; the outcome arrives as a callback.
    virtual bool Connect(const std::string& gameVersion) = 0;
    virtual void SetAutoJoinLobby(bool autoJoin) = 0;
    virtual bool Reconnect() = 0;
    virtual bool ReconnectAndRejoin() = 0;
    virtual void Disconnect() = 0;
    virtual bool CreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby) = 0;
    virtual bool JoinRoom(const std::string& roomName) = 0;
    virtual bool JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options,
                                  const TypedLobby& lobby) = 0;
    virtual bool LeaveRoom(bool becomeInactive) = 0;
    virtual bool RaiseEvent(uint8_t code, const JsonValue& content, bool reliable, EventReceivers receivers) = 0;
    // Queued outgoing messages leave at once (going to the background).
    virtual void SendOutgoingCommands() = 0;
    // No parameters: `parameters` empty.
    virtual bool WebRpc(const std::string& method, const std::optional<std::map<std::string, std::string>>& parameters) = 0;
    // Read back at once by LocalPlayerProperties().
    virtual bool SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) = 0;

    // Client settings the lobby sets.
    virtual void SetKeepAliveInBackground(float seconds) = 0;
    virtual void SetDisconnectTimeout(int milliseconds) = 0;

    virtual bool IsConnected() const = 0;
    virtual bool IsConnectedAndReady() const = 0;
    virtual bool InRoom() const = 0;
    virtual std::optional<RoomInfo> CurrentRoom() const = 0;
    virtual JsonValue LocalPlayerProperties() const = 0;
    virtual int LocalActorNumber() const = 0;
    virtual std::string CurrentLobbyName() const = 0;
    virtual void SetCurrentLobbyName(const std::string& name) = 0;

    // Delivers the callbacks that are due; the main loop calls it once per frame.
    virtual void Service() = 0;
};
