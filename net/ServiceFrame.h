#pragma once
// The frames of the service's wire protocol (docs/protocol.md), one record per kind. Every frame
// is a JSON object whose "kind" names it; each record's `Kind` is that name. Requests that get an
// answer carry an "id" that the answer repeats.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "engine/json/JsonValue.h"

// Codes of the room failure frames.
struct ServiceErrorCode {
    static constexpr int16_t InvalidRequest = -2;
    static constexpr int16_t NotAllowedNow = -3;
    static constexpr int16_t RoomNameTaken = 32766;
    static constexpr int16_t RoomFull = 32765;
    static constexpr int16_t RoomNotFound = 32758;
    static constexpr int16_t PluginRefused = 32752;
    static constexpr int16_t RejoinFailed = 32748;
};

// Cause names of connection failures and losses, as the client reports them.
struct ServiceCause {
    static constexpr std::string_view ExceptionOnConnect = "ExceptionOnConnect";
    static constexpr std::string_view ClientTimeout = "ClientTimeout";
    static constexpr std::string_view ServerTimeout = "ServerTimeout";
    static constexpr std::string_view InvalidAuthentication = "InvalidAuthentication";
    static constexpr std::string_view MaxCcuReached = "MaxCcuReached";
    static constexpr std::string_view DisconnectByServerLogic = "DisconnectByServerLogic";
    static constexpr std::string_view DisconnectByServerReasonUnknown = "DisconnectByServerReasonUnknown";
    static constexpr std::string_view ExceptionOnReceive = "ExceptionOnReceive";
};

struct LobbyRecord {
    std::string name;
    std::string type = "SqlLobby";  // "Default" or "SqlLobby"
    JSON_RECORD(LobbyRecord, name, type)
};

struct RoomOptionsRecord {
    std::vector<std::string> plugins;
    uint8_t maxPlayers = 0;  // 0: no limit
    int32_t playerTtl = 0;   // milliseconds; -1 keeps inactive players for the room's life
    JsonValue customRoomProperties;
    std::vector<std::string> propertiesListedInLobby;
    JSON_RECORD(RoomOptionsRecord, plugins, maxPlayers, playerTtl, customRoomProperties, propertiesListedInLobby)
};

struct PlayerRecord {
    int32_t actorNumber = 0;
    std::string userId;
    JsonValue properties;
    bool inactive = false;
    JSON_RECORD(PlayerRecord, actorNumber, userId, properties, inactive)
};

struct RoomRecord {
    std::string name;
    LobbyRecord lobby;
    uint8_t maxPlayers = 0;
    int32_t playerTtl = 0;
    JsonValue properties;
    std::vector<std::string> propertiesListedInLobby;
    std::vector<PlayerRecord> players;
    JSON_RECORD(RoomRecord, name, lobby, maxPlayers, playerTtl, properties, propertiesListedInLobby, players)
};

// Client to service.

struct ConnectFrame {
    static constexpr std::string_view Kind = "connect";
    std::string kind{Kind};
    int64_t id = 0;
    std::string appId;
    std::string gameVersion;
    std::string userId;  // empty: the service makes one
    std::string token;   // from an earlier "connected": reconnect as that player
    bool rejoin = false;  // with a token: back into the last room
    JSON_RECORD(ConnectFrame, kind, id, appId, gameVersion, userId, token, rejoin)
};

struct JoinLobbyFrame {
    static constexpr std::string_view Kind = "joinLobby";
    std::string kind{Kind};
    LobbyRecord lobby{"", "Default"};
    JSON_RECORD(JoinLobbyFrame, kind, lobby)
};

struct CreateRoomFrame {
    static constexpr std::string_view Kind = "createRoom";
    std::string kind{Kind};
    int64_t id = 0;
    std::string roomName;
    RoomOptionsRecord options;
    LobbyRecord lobby;
    JSON_RECORD(CreateRoomFrame, kind, id, roomName, options, lobby)
};

struct JoinRoomFrame {
    static constexpr std::string_view Kind = "joinRoom";
    std::string kind{Kind};
    int64_t id = 0;
    std::string roomName;
    JSON_RECORD(JoinRoomFrame, kind, id, roomName)
};

struct JoinOrCreateRoomFrame {
    static constexpr std::string_view Kind = "joinOrCreateRoom";
    std::string kind{Kind};
    int64_t id = 0;
    std::string roomName;
    RoomOptionsRecord options;
    LobbyRecord lobby;
    JSON_RECORD(JoinOrCreateRoomFrame, kind, id, roomName, options, lobby)
};

struct LeaveRoomFrame {
    static constexpr std::string_view Kind = "leaveRoom";
    std::string kind{Kind};
    int64_t id = 0;
    bool becomeInactive = true;
    JSON_RECORD(LeaveRoomFrame, kind, id, becomeInactive)
};

struct RaiseEventFrame {
    static constexpr std::string_view Kind = "raiseEvent";
    std::string kind{Kind};
    int32_t code = 0;  // 1 to 255
    JsonValue content;
    bool reliable = true;
    std::string receivers = "All";  // "Others", "All" or "MasterClient"
    JSON_RECORD(RaiseEventFrame, kind, code, content, reliable, receivers)
};

struct WebRpcFrame {
    static constexpr std::string_view Kind = "webRpc";
    std::string kind{Kind};
    int64_t id = 0;
    std::string method;
    std::optional<JsonValue> parameters;  // an object of texts, or none
    JSON_RECORD(WebRpcFrame, kind, id, method, parameters)
};

struct SetPropertiesFrame {
    static constexpr std::string_view Kind = "setProperties";
    std::string kind{Kind};
    JsonValue properties;  // an object of texts
    JSON_RECORD(SetPropertiesFrame, kind, properties)
};

struct PingFrame {
    static constexpr std::string_view Kind = "ping";
    std::string kind{Kind};
    int64_t time = 0;
    JSON_RECORD(PingFrame, kind, time)
};

// Service to client.

struct ConnectedFrame {
    static constexpr std::string_view Kind = "connected";
    std::string kind{Kind};
    int64_t id = 0;
    std::string token;
    std::string userId;
    JSON_RECORD(ConnectedFrame, kind, id, token, userId)
};

struct ConnectedToMasterFrame {
    static constexpr std::string_view Kind = "connectedToMaster";
    std::string kind{Kind};
    JSON_RECORD(ConnectedToMasterFrame, kind)
};

struct JoinedLobbyFrame {
    static constexpr std::string_view Kind = "joinedLobby";
    std::string kind{Kind};
    LobbyRecord lobby;
    JSON_RECORD(JoinedLobbyFrame, kind, lobby)
};

struct ConnectionFailedFrame {
    static constexpr std::string_view Kind = "connectionFailed";
    std::string kind{Kind};
    int64_t id = 0;
    std::string cause;
    std::string message;
    JSON_RECORD(ConnectionFailedFrame, kind, id, cause, message)
};

struct CustomAuthenticationFailedFrame {
    static constexpr std::string_view Kind = "customAuthenticationFailed";
    std::string kind{Kind};
    int64_t id = 0;
    std::string message;
    JSON_RECORD(CustomAuthenticationFailedFrame, kind, id, message)
};

struct JoinedRoomFrame {
    static constexpr std::string_view Kind = "joinedRoom";
    std::string kind{Kind};
    int64_t id = 0;
    RoomRecord room;
    int32_t actorNumber = 0;  // the receiver's own
    JSON_RECORD(JoinedRoomFrame, kind, id, room, actorNumber)
};

struct CreateRoomFailedFrame {
    static constexpr std::string_view Kind = "createRoomFailed";
    std::string kind{Kind};
    int64_t id = 0;
    int16_t code = 0;
    std::string message;
    JSON_RECORD(CreateRoomFailedFrame, kind, id, code, message)
};

struct JoinRoomFailedFrame {
    static constexpr std::string_view Kind = "joinRoomFailed";
    std::string kind{Kind};
    int64_t id = 0;
    int16_t code = 0;
    std::string message;
    JSON_RECORD(JoinRoomFailedFrame, kind, id, code, message)
};

struct LeftRoomFrame {
    static constexpr std::string_view Kind = "leftRoom";
    std::string kind{Kind};
    int64_t id = 0;
    JSON_RECORD(LeftRoomFrame, kind, id)
};

struct PlayerEnteredFrame {
    static constexpr std::string_view Kind = "playerEntered";
    std::string kind{Kind};
    PlayerRecord player;
    JSON_RECORD(PlayerEnteredFrame, kind, player)
};

// A player left on purpose, or an inactive player's time ran out. `inactive`: kept in the room.
struct PlayerLeftFrame {
    static constexpr std::string_view Kind = "playerLeft";
    std::string kind{Kind};
    int32_t actorNumber = 0;
    bool inactive = false;
    JSON_RECORD(PlayerLeftFrame, kind, actorNumber, inactive)
};

// A player's connection was lost. `inactive`: kept in the room, else removed.
struct PlayerDisconnectedFrame {
    static constexpr std::string_view Kind = "playerDisconnected";
    std::string kind{Kind};
    int32_t actorNumber = 0;
    bool inactive = false;
    JSON_RECORD(PlayerDisconnectedFrame, kind, actorNumber, inactive)
};

// Only the keys that changed.
struct PlayerPropertiesFrame {
    static constexpr std::string_view Kind = "playerProperties";
    std::string kind{Kind};
    int32_t actorNumber = 0;
    JsonValue properties;
    JSON_RECORD(PlayerPropertiesFrame, kind, actorNumber, properties)
};

struct RoomPropertiesFrame {
    static constexpr std::string_view Kind = "roomProperties";
    std::string kind{Kind};
    JsonValue properties;
    JSON_RECORD(RoomPropertiesFrame, kind, properties)
};

struct EventFrame {
    static constexpr std::string_view Kind = "event";
    std::string kind{Kind};
    int32_t code = 0;
    JsonValue content;
    int32_t sender = 0;  // the raising player's actor number; 0 for the room itself
    JSON_RECORD(EventFrame, kind, code, content, sender)
};

struct WebRpcAnswerFrame {
    static constexpr std::string_view Kind = "webRpcAnswer";
    std::string kind{Kind};
    int64_t id = 0;
    std::string method;
    int32_t returnCode = 0;
    std::string message;
    std::string answer;  // parameter 0 of the answer: the back end's JSON text
    JSON_RECORD(WebRpcAnswerFrame, kind, id, method, returnCode, message, answer)
};

struct ErrorFrame {
    static constexpr std::string_view Kind = "error";
    std::string kind{Kind};
    std::optional<int64_t> id;  // the refused request's, when it could be read
    std::string reason;
    JSON_RECORD(ErrorFrame, kind, id, reason)
};

// Sent just before the service closes the connection.
struct DisconnectFrame {
    static constexpr std::string_view Kind = "disconnect";
    std::string kind{Kind};
    std::string cause;
    std::string message;
    JSON_RECORD(DisconnectFrame, kind, cause, message)
};

struct PongFrame {
    static constexpr std::string_view Kind = "pong";
    std::string kind{Kind};
    int64_t time = 0;  // the ping's
    JSON_RECORD(PongFrame, kind, time)
};
