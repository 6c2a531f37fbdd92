/*
 * Requests go down to the multiplayer client and its reports come back up through the On...
 * methods. A request first stores its handlers in slots, then calls the client, so a report finds
 * them in place whenever it arrives. The client and several slots are static, while the others
 * belong to the manager object. Reports reach a manager only while it is the client's listener,
 * which SetClient, OnEnable and OnDisable keep in step with the live, enabled instance.
 */
#include "session/GameNetworkManager.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "settings/Constants.h"
#include "session/WebRpcConstants.h"

void GameNetworkManager::SetClient(MultiplayerClient* client) {
    GameNetworkManager* live = Instance;
    // Takes the live manager off the old client before the switch, so that client no longer
    // reports to it. A listener that is some other object is left alone.
    if (client_ && live && client_->Listener() == live) client_->SetListener(nullptr);
    client_ = client;
    // With no enabled manager the client stays without this listener until OnEnable attaches it,
    // so client and manager may appear in either order.
    if (client_ && live && live->IsActiveAndEnabled()) client_->SetListener(live);
}

void GameNetworkManager::Awake() {
    if (Instance && Instance != this) {
        GameObject::Destroy(&gameObject());
        // Leaving here keeps Instance on the first manager, and IsTheInstance then stops this
        // duplicate from becoming the listener in OnEnable.
        return;
    }
    Instance = this;
    if (!gameObject().Parent()) GameObject::DontDestroyOnLoad(&gameObject());
}

void GameNetworkManager::OnEnable() {
    // The client holds one listener, so setting it again replaces rather than adds.
    if (IsTheInstance() && client_) client_->SetListener(this);
}

void GameNetworkManager::OnDisable() {
    // The listener check means that disabling a duplicate does not cut off the live manager.
    if (client_ && client_->Listener() == this) client_->SetListener(nullptr);
}

void GameNetworkManager::OnDestroy() {
    // Detaches again in case the client still points at this object. After an earlier OnDisable it
    // does nothing, because the listener is no longer this.
    OnDisable();
    if (IsTheInstance()) Instance = nullptr;
}

// Logs the missing client once, under the operation's name, so callers only need to test for null.
MultiplayerClient* GameNetworkManager::RequireClient(const char* operation) const {
    if (!client_) Log::Warning("GameNetworkManager: no multiplayer client for ", operation);
    return client_;
}

// Replaces all four slots together, so an empty argument silences that report. The disconnected
// handler is kept per manager; the other three are shared by the process.
void GameNetworkManager::RegisterRequiredEvents(TextHandler connectionLost, PlayerHandler otherPlayerConnectionLost,
                                                Action disconnected, EventHandler tableEventReceived) {
    ConnectionLost = std::move(connectionLost);
    OtherPlayerConnectionLost = std::move(otherPlayerConnectionLost);
    SuccessfullyDisconnected = std::move(disconnected);
    GetSentEventResponse = std::move(tableEventReceived);
}

bool GameNetworkManager::ConncectToServer(const std::string& gameVersion, bool isAutoJoinLoby,
                                          Action connectedToServer, Action connectedToMasterServer,
                                          TextHandler unableToConnect, std::function<void(bool)> lobbyJoined) {
    ConnectedToServer = std::move(connectedToServer);
    ConnectedToMasterServer = std::move(connectedToMasterServer);
    UnableToConnect = std::move(unableToConnect);
    this->lobbyJoined = std::move(lobbyJoined);
    // Cleared before the client check, so an attempt without a client leaves the flag false rather
    // than keeping an older true.
    IsconnectedToMaster = false;
    MultiplayerClient* client = RequireClient("connect");
    if (!client) return false;
    // Already connected, the master server is reached: the flag says so for whoever reads it next.
    IsconnectedToMaster = client->IsConnected();
    // Both handlers run before this method returns, so the caller must be ready for them during
    // the call. The lobby choice is not passed on in this case, and the lobby and failure handlers
    // just stay stored.
    if (client->IsConnected()) {
        Call(ConnectedToServer);
        Call(ConnectedToMasterServer);
        return true;
    }
    // Set before Connect so that the choice is in place when connecting starts.
    client->SetAutoJoinLobby(isAutoJoinLoby);
    return client->Connect(gameVersion);
}

// Touches no slot, flag or lobby setting, so the reports go to whichever handlers were stored
// before.
void GameNetworkManager::ConnectToServer() {
    if (MultiplayerClient* client = RequireClient("connect")) client->Connect(Constants::Game_Version);
}

// Success is heard through the master-server slot, which ConncectToServer, ReconnectAndRejoin and
// LeaveMyRoom fill too; the latest of them owns it.
void GameNetworkManager::Reconnect(Action Success, TextHandler failure) {
    ConnectedToMasterServer = std::move(Success);
    UnableToConnect = std::move(failure);
    MultiplayerClient* client = RequireClient("reconnect");
    if (client && !client->Reconnect()) Log::Warning("GameNetworkManager: the service refused to reconnect");
}

// Failure has two routes: the connection itself failing reaches unableToConnect, while a refused
// room join reaches rejoinFailure through OnJoinRoomFailed.
void GameNetworkManager::ReconnectAndRejoin(TextHandler unableToConnect, Action connectedToMaster,
                                            ReasonsHandler rejoinFailure) {
    UnableToConnect = std::move(unableToConnect);
    ConnectedToMasterServer = std::move(connectedToMaster);
    Reconnect_Room_ReJoin_Fail = std::move(rejoinFailure);
    MultiplayerClient* client = RequireClient("reconnect and rejoin");
    if (client && !client->ReconnectAndRejoin()) {
        Log::Warning("GameNetworkManager: the service refused to reconnect and rejoin");
    }
}

// Success is reported by OnJoinedRoom, so the handler runs once the player is in the room.
void GameNetworkManager::CreateMyRoom(const std::string& roomName, const RoomOptions& options,
                                      const TypedLobby& lobby, Action successCallback,
                                      ReasonsHandler failureCallback) {
    RoomCreateSuccessfully = std::move(successCallback);
    RoomCreationAndJoin_Fail = std::move(failureCallback);
    MultiplayerClient* client = RequireClient("create room");
    if (client && !client->CreateRoom(roomName, options, lobby)) {
        Log::Warning("GameNetworkManager: the service refused to create room ", roomName);
    }
}

void GameNetworkManager::JoinMyRoom(const std::string& roomName, Action successCallBack,
                                    ReasonsHandler failureCallBack) {
    RoomCreateSuccessfullyAndJoined = std::move(successCallBack);
    RoomCreationAndJoin_Fail = std::move(failureCallBack);
    MultiplayerClient* client = RequireClient("join room");
    if (client && !client->JoinRoom(roomName)) {
        Log::Warning("GameNetworkManager: the service refused to join room ", roomName);
    }
}

// Fills the same two slots as JoinMyRoom, so whichever of the two was called last receives the
// result.
void GameNetworkManager::JoinOrCreateMyRoom(const std::string& roomName, const RoomOptions& options,
                                            const TypedLobby& lobby, Action successCallBack,
                                            ReasonsHandler failureCallBack) {
    RoomCreateSuccessfullyAndJoined = std::move(successCallBack);
    RoomCreationAndJoin_Fail = std::move(failureCallBack);
    MultiplayerClient* client = RequireClient("join or create room");
    if (client && !client->JoinOrCreateRoom(roomName, options, lobby)) {
        Log::Warning("GameNetworkManager: the service refused to join or create room ", roomName);
    }
}

void GameNetworkManager::LeaveMyRoom(Action successRoomCallBack, Action FailureCallBack, Action processComplete) {
    LeaveMyRoomSuccessCallBack = std::move(successRoomCallBack);
    LeaveMyRoomFailureCallBack = std::move(FailureCallBack);
    ConnectedToMasterServer = std::move(processComplete);
    MultiplayerClient* client = RequireClient("leave room");
    // Tested left to right, so a null client is never dereferenced. Any of the three failures
    // calls the failure handler before this method returns; otherwise the outcome arrives later in
    // OnLeftRoom.
    if (!client || !client->IsConnected() || !client->LeaveRoom(true)) Call(LeaveMyRoomFailureCallBack);
}

// The failure handler is not stored: it runs during this call or not at all, and gets the unsent
// content back.
void GameNetworkManager::SendEventToServer(uint8_t eventCode, const JsonValue& eventContent, bool sendReliable,
                                           EventReceivers receivers, ContentHandler UnableToSendEvent) {
    MultiplayerClient* client = RequireClient("raise event");
    if (!client || !client->RaiseEvent(eventCode, eventContent, sendReliable, receivers)) {
        Call(UnableToSendEvent, eventContent);
    }
}

// The handlers are only stored here. The answer comes in through OnWebRpcResponse, which passes
// this manager to the router along with the text.
void GameNetworkManager::LoginRPC(TextHandler onLoginScuccess, TextHandler onLoginFail, const Parameters& Data) {
    OnLoginScuccess = std::move(onLoginScuccess);
    OnLoginFail = std::move(onLoginFail);
    MultiplayerClient* client = RequireClient("web remote call");
    if (client && !client->WebRpc(WebRpcConstants::CREATE_PROFILE, Data)) {
        Log::Warning("GameNetworkManager: the service refused the web remote call ", WebRpcConstants::CREATE_PROFILE);
    }
}

bool GameNetworkManager::IsConnectedToServer() const { return client_ && client_->IsConnected(); }

std::string GameNetworkManager::MyCurrentLobby() const { return client_ ? client_->CurrentLobbyName() : ""; }

std::string GameNetworkManager::MyCurrentRoomName() const {
    const std::optional<RoomInfo> room = MyCurrentRoom();
    return room ? room->Name : "";
}

std::optional<RoomInfo> GameNetworkManager::MyCurrentRoom() const {
    return client_ ? client_->CurrentRoom() : std::nullopt;
}

int GameNetworkManager::TotalPlayerInCurrentRoom() const {
    const std::optional<RoomInfo> room = MyCurrentRoom();
    return room ? room->PlayerCount : 0;
}

std::vector<RoomPlayer> GameNetworkManager::TotalPlayerListInCurrentRoom() const {
    // Not const, so the player list can be moved out of this local copy instead of being copied
    // again.
    std::optional<RoomInfo> room = MyCurrentRoom();
    return room ? std::move(room->Players) : std::vector<RoomPlayer>{};
}

void GameNetworkManager::OnConnected() { Call(ConnectedToServer); }

void GameNetworkManager::OnConnectedToMaster() {
    // The handler runs before the flag is set, so on a first connect code inside it still reads
    // IsConnectedToMaster() as false.
    Call(ConnectedToMasterServer);
    IsconnectedToMaster = true;
}

void GameNetworkManager::OnJoinedLobby() { Call(lobbyJoined, true); }

void GameNetworkManager::OnConnectionFailed(const std::string& cause) { Call(UnableToConnect, cause); }

// A loss calls the disconnected handler first and then the lost handler, which alone gets the
// cause. A plain disconnect calls only the first.
void GameNetworkManager::OnConnectionLost(const std::string& cause) {
    Call(SuccessfullyDisconnected);
    Call(ConnectionLost, cause);
}

void GameNetworkManager::OnDisconnected() { Call(SuccessfullyDisconnected); }

// Goes to the connection-lost handler, not to UnableToConnect.
void GameNetworkManager::OnCustomAuthenticationFailed(const std::string& message) { Call(ConnectionLost, message); }

// Calls both success slots, since the report does not say which request it answers. Slots are not
// cleared, so after a JoinMyRoom and a later CreateMyRoom both handlers run, the join one first.
void GameNetworkManager::OnJoinedRoom() {
    Call(RoomCreateSuccessfullyAndJoined);
    Call(RoomCreateSuccessfully);
}

void GameNetworkManager::OnCreateRoomFailed(short, const std::string&) {
    // The code and message are dropped; the handler gets an empty list and learns only that the
    // request failed.
    Call(RoomCreationAndJoin_Fail, std::vector<std::string>{});
}

// A plain join and a rejoin both fail through here, so both slots are called.
void GameNetworkManager::OnJoinRoomFailed(short, const std::string&) {
    Call(RoomCreationAndJoin_Fail, std::vector<std::string>{});
    Call(Reconnect_Room_ReJoin_Fail, std::vector<std::string>{});
}

void GameNetworkManager::OnLeftRoom() {
    // Without a success handler the lobby name is also left as it was.
    if (!LeaveMyRoomSuccessCallBack) return;
    // Cleared before the handler runs, so MyCurrentLobby() is already empty inside it.
    if (client_) client_->SetCurrentLobbyName("");
    Call(LeaveMyRoomSuccessCallBack);
}

void GameNetworkManager::OnPlayerDisconnected(const RoomPlayer& player) { Call(OtherPlayerConnectionLost, player); }

void GameNetworkManager::OnEventReceived(uint8_t code, const JsonValue& content, int senderId) {
    Call(GetSentEventResponse, code, content, senderId);
}

void GameNetworkManager::OnWebRpcResponse(const std::string& /*method*/, const std::string& answer) {
    if (!answerRouter_) {
        Log::Warning("GameNetworkManager: back-end answer with no answer router installed; ignored");
        return;
    }
    answerRouter_(*this, answer);
}
