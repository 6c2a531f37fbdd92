#pragma once
// The one object through which the screens talk to the multiplayer service. It keeps the handlers
// each request brings and calls them when the service reports back; it decides nothing about the
// game. A slot is replaced by the next request that fills it, never cleared, and skipped when
// empty; it outlives the screen that filled it, so screens hand their handlers in as
// Bind(screen, fn). Back-end answers go to the installed answer router (answers/).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Decimal.h"
#include "engine/Event.h"
#include "engine/json/JsonValue.h"
#include "session/JsonUtils.h"
#include "session/MultiplayerClient.h"

class GameNetworkManager : public Component, public MultiplayerListener {
public:
    using Action = std::function<void()>;
    using TextHandler = std::function<void(const std::string&)>;
    using ReasonsHandler = std::function<void(const std::vector<std::string>&)>;
    using PlayerHandler = std::function<void(const RoomPlayer&)>;
    using EventHandler = std::function<void(uint8_t eventCode, const JsonValue& content, int senderId)>;
    using ContentHandler = std::function<void(const JsonValue& content)>;
    using Parameters = std::map<std::string, std::string>;

    // The live manager, or null; the first one made keeps the place, later ones destroy themselves.
    static inline GameNetworkManager* Instance = nullptr;

    // The service every manager talks to, chosen by the program or the test; may be null.
    static void SetClient(MultiplayerClient* client);
    static MultiplayerClient* Client() { return client_; }
    // Where back-end answers go (the answer router above the screens); none drops them with a log line.
    using AnswerRouter = void (*)(GameNetworkManager& manager, const std::string& answer);
    static void SetAnswerRouter(AnswerRouter router) { answerRouter_ = router; }

    // Shared by the whole process: the screen that registered last owns them.
    static inline TextHandler ConnectionLost;
    static inline PlayerHandler OtherPlayerConnectionLost;
    static inline EventHandler GetSentEventResponse;
    static inline Action RoomCreateSuccessfullyAndJoined;
    static inline Action RoomCreateSuccessfully;
    static inline ReasonsHandler RoomCreationAndJoin_Fail;
    static inline ReasonsHandler Reconnect_Room_ReJoin_Fail;

    // The cash the player brings to a play-now cash table.
    Decimal gameCashPoints;
    Event<const JsonUtils::GetBuyChipsResponse&> eventBuyChipsResponse;
    bool IsconnectedToMaster = false;
    TextHandler UnableToConnect;
    Action ConnectedToServer;
    Action ConnectedToMasterServer;
    std::function<void(bool)> lobbyJoined;
    Action SuccessfullyDisconnected;
    Action LeaveMyRoomSuccessCallBack;
    Action LeaveMyRoomFailureCallBack;
    TextHandler OnLoginScuccess;
    TextHandler OnLoginFail;

    void RegisterRequiredEvents(TextHandler connectionLost, PlayerHandler otherPlayerConnectionLost,
                                Action disconnected, EventHandler tableEventReceived);
    // True at once when already connected (both handlers called); else whether connecting started.
    bool ConncectToServer(const std::string& gameVersion, bool isAutoJoinLoby, Action connectedToServer,
                          Action connectedToMasterServer, TextHandler unableToConnect,
                          std::function<void(bool)> lobbyJoined);
    void ConnectToServer();
    void Reconnect(Action Success, TextHandler failure);
    void ReconnectAndRejoin(TextHandler unableToConnect, Action connectedToMaster, ReasonsHandler rejoinFailure);
    void CreateMyRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby,
                      Action successCallback, ReasonsHandler failureCallback);
    void JoinMyRoom(const std::string& roomName, Action successCallBack, ReasonsHandler failureCallBack);
    void JoinOrCreateMyRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby& lobby,
                            Action successCallBack, ReasonsHandler failureCallBack);
    // `processComplete` hears the return to the master server that follows the leave.
    void LeaveMyRoom(Action successRoomCallBack, Action FailureCallBack, Action processComplete);
    void SendEventToServer(uint8_t eventCode, const JsonValue& eventContent, bool sendReliable,
                           EventReceivers receivers, ContentHandler UnableToSendEvent);
    void LoginRPC(TextHandler onLoginScuccess, TextHandler onLoginFail, const Parameters& Data);

    bool IsConnectedToServer() const;
    bool IsConnectedToMaster() const { return IsconnectedToMaster; }
    std::string MyCurrentLobby() const;
    std::string MyCurrentRoomName() const;
    std::optional<RoomInfo> MyCurrentRoom() const;
    int TotalPlayerInCurrentRoom() const;
    std::vector<RoomPlayer> TotalPlayerListInCurrentRoom() const;

    // The service's callbacks.
    void OnConnected() override;
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnConnectionFailed(const std::string& cause) override;
    void OnConnectionLost(const std::string& cause) override;
    void OnDisconnected() override;
    void OnCustomAuthenticationFailed(const std::string& message) override;
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(short code, const std::string& message) override;
    void OnJoinRoomFailed(short code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnPlayerDisconnected(const RoomPlayer& player) override;
    void OnEventReceived(uint8_t code, const JsonValue& content, int senderId) override;
    // Hands the answer to the answer router.
    void OnWebRpcResponse(const std::string& method, const std::string& answer) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Calls a copy, so a handler that replaces its own slot (a reconnect from inside a connect
    // handler) does not destroy itself while it runs.
    template <class Handler, class... Args>
    static void Call(const Handler& slot, Args&&... args) {
        if (!slot) return;
        Handler handler = slot;
        handler(std::forward<Args>(args)...);
    }
    bool IsTheInstance() const { return Instance == this; }
    MultiplayerClient* RequireClient(const char* operation) const;


    static inline MultiplayerClient* client_ = nullptr;
    static inline AnswerRouter answerRouter_ = nullptr;
};
