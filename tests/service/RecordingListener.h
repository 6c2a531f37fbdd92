/*
 * Lets a test check which callbacks a client made, in what order and with what data. The list
 * calls has one text per callback, while the other lists keep data that the text leaves out, each
 * in the order of its own callbacks. Whoever runs Service() sets servicing around it, so that a
 * callback at any other moment raises outsideService.
 */
#pragma once
// Writes down every callback a client makes, in order ("JoinedRoom", "Event 8 from 0",
// "PlayerEntered 2", ...), and counts callbacks made while the client was not inside Service().
#include <string>
#include <utility>
#include <vector>

#include "session/MultiplayerClient.h"

class RecordingListener : public MultiplayerListener {
public:
    // The content is kept as a value here because the text in calls names only the code and the
    // sender.
    struct ReceivedEvent {
        uint8_t Code = 0;
        JsonValue Content;
        int Sender = 0;
    };

    // Set by whoever calls the client's Service().
    bool servicing = false;
    // Expected to stay 0: the client should report from Service() and not from inside a request
    // such as Connect or Disconnect.
    int outsideService = 0;
    std::vector<std::string> calls;
    std::vector<ReceivedEvent> events;
    std::vector<std::pair<std::string, std::string>> webAnswers;
    // Shared by failed authentication, room creation and joining; the matching entry in calls
    // tells which it was. The cause of a failed connection is in calls alone.
    std::vector<std::string> failureMessages;
    std::vector<RoomPlayer> players;  // of the player callbacks, in order

    bool Has(const std::string& call) const;
    int Count(const std::string& call) const;
    void Clear();

    void OnConnected() override { Record("Connected"); }
    void OnConnectedToMaster() override { Record("ConnectedToMaster"); }
    void OnJoinedLobby() override { Record("JoinedLobby"); }
    void OnConnectionFailed(const std::string& cause) override { Record("ConnectionFailed " + cause); }
    void OnConnectionLost(const std::string& cause) override { Record("ConnectionLost " + cause); }
    void OnDisconnected() override { Record("Disconnected"); }
    void OnCustomAuthenticationFailed(const std::string& message) override;
    void OnJoinedRoom() override { Record("JoinedRoom"); }
    void OnCreateRoomFailed(short code, const std::string& message) override;
    void OnJoinRoomFailed(short code, const std::string& message) override;
    void OnLeftRoom() override { Record("LeftRoom"); }
    // The number recorded is the actor number, so actor 2 entering gives "PlayerEntered 2".
    void OnPlayerEnteredRoom(const RoomPlayer& player) override { RecordPlayer("PlayerEntered", player); }
    void OnPlayerLeftRoom(const RoomPlayer& player) override { RecordPlayer("PlayerLeft", player); }
    void OnPlayerDisconnected(const RoomPlayer& player) override { RecordPlayer("PlayerDisconnected", player); }
    void OnPlayerPropertiesUpdate(const RoomPlayer& player) override { RecordPlayer("PlayerProperties", player); }
    void OnRoomPropertiesUpdate(const JsonValue& changes) override;
    void OnEventReceived(uint8_t code, const JsonValue& content, int senderId) override;
    void OnWebRpcResponse(const std::string& method, const std::string& answer) override;

private:
    void Record(std::string call);
    void RecordPlayer(const std::string& what, const RoomPlayer& player);
};
