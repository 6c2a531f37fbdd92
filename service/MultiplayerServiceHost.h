#pragma once
// The stand-in multiplayer service: connections, player sessions, lobbies and rooms, in memory.
// Transports (in-process, WebSocket) feed it frames and tell it of closed connections; it answers
// through each connection. Everything happens inside these calls, on one thread; nothing a client
// sends can stop it or reach another room. Web remote calls go to the back-end gateway and are
// answered from a later Tick. Its rooms run on its own thread too, unless it is given room loops:
// then each room lives on one of them, and the host reaches it only by posting work there.
// Nothing is visited on every Tick: time-outs wait in queues ordered by when they fall due.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/LogLimiter.h"
#include "service/BackendGateway.h"
#include "service/RoomLoops.h"
#include "service/RoomPlugin.h"
#include "service/ServiceConnection.h"
#include "service/ServiceRoom.h"
#include "net/RoomTypes.h"
#include "net/ServiceFrameCodec.h"

using ConnectionId = int64_t;

class MultiplayerServiceHost {
public:
    struct Settings {
        // A connect must name this application; empty accepts any.
        std::string AppId = "poker";
        // A connection that sends nothing for this long is closed ("ServerTimeout").
        int64_t ClientTimeoutMicros = 20'000'000;
        // A connection that has not sent `connect` this long after it came is closed, so that
        // connections that never sign in cannot fill the service's places.
        int64_t ConnectTimeoutMicros = 5'000'000;
        // How long a player's session waits for a reconnect after its connection is gone.
        int64_t SessionKeepMicros = 300'000'000;
        // Bad frames within the window after which the connection is closed; good frames between
        // them do not wipe the count.
        size_t MaxBadFrames = 10;
        int64_t BadFrameWindowMicros = 60'000'000;
        // Log lines about one connection beyond this many per window are dropped, and counted.
        size_t MaxLogLinesPerConnection = 20;
        int64_t LogWindowMicros = 10'000'000;
        size_t MaxConnectedPlayers = 10'000;
        // Web remote calls waiting for their answers, per connection and for the whole service.
        // Over the first the call is refused; over the second it is answered at once (on the next
        // tick) with return code -1, "the service is busy".
        size_t MaxWebRpcInFlight = 32;
        size_t MaxBackendCallsInFlight = 256;
    };

    // A text refuses the connect as a failed custom authentication, with that message. A connect
    // it accepts is signed in as the account its user id names.
    using Authenticator = std::function<std::optional<std::string>(const ConnectFrame& request)>;

    struct RoomSummary {
        RoomInfo Room;
        TypedLobby Lobby;
        std::vector<std::string> PropertiesListedInLobby;
        std::vector<std::string> Plugins;
    };

    MultiplayerServiceHost();
    explicit MultiplayerServiceHost(Settings settings);
    ~MultiplayerServiceHost();
    MultiplayerServiceHost(const MultiplayerServiceHost&) = delete;
    MultiplayerServiceHost& operator=(const MultiplayerServiceHost&) = delete;

    // The connection must stay valid until OnClosed is called for its id.
    ConnectionId Accept(ServiceConnection& connection);
    void OnFrame(ConnectionId id, std::string_view frame);
    // Unknown ids, and ids already closed by the host, are ignored.
    void OnClosed(ConnectionId id, const std::string& reason);
    // Back-end answers, heartbeat time-outs, inactive players' time-to-live and plug-in timers.
    void Tick(int64_t nowMicros);
    // When the next Tick has something to do (a time-out, a timer, an answer waiting); none when
    // nothing waits. Frames and closes that come meanwhile are handled without a Tick, but the
    // connections they came from count as heard at the next one.
    std::optional<int64_t> NextTickMicros() const;
    // Rooms opened from now on run on these loops, in turn; they must outlive the host's rooms.
    // Without loops a room runs inside the host's own calls.
    void SetRoomLoops(RoomLoops* loops) { loops_ = loops; }

    void RegisterPlugin(std::string name, RoomPluginFactory factory);
    void SetBackendGateway(std::unique_ptr<BackendGateway> gateway);
    void SetAuthenticator(Authenticator authenticator);

    size_t ConnectionCount() const;
    size_t RoomCount() const { return rooms_.size(); }
    std::optional<RoomSummary> FindRoom(const std::string& name) const;
    std::vector<RoomSummary> RoomsInLobby(const TypedLobby& lobby) const;

private:
    using SessionId = ServiceRoom::SessionId;

    struct Connection {
        ConnectionId id = 0;
        ServiceConnection* link = nullptr;
        std::string peer;
        int64_t lastHeard = 0;
        // The first tick after the connection came: its time to send `connect` counts from there.
        std::optional<int64_t> firstTick;
        // Frames that came between ticks count as heard at the next tick: a host that was not
        // ticked for a while must not take its own pause for the client's silence.
        bool heardSinceTick = true;
        // When its entry in the time-out queue falls due; none while it has none.
        std::optional<int64_t> checkAt;
        // When its last bad frames came, at most MaxBadFrames of them.
        std::deque<int64_t> badFrames;
        LogLimiter log;
        SessionId session = 0;
        bool closed = false;
        size_t webRpcInFlight = 0;
    };
    // A player across connections, found again by its token.
    struct Session {
        SessionId id = 0;
        std::string token;
        // The room user id; the account once signed in.
        std::string userId;
        // The back-end account the player signed in as (its "UserId"), empty before; the back end
        // hears it with every web remote call. Learnt from the player's own sign-in answer, custom
        // authentication, or the back end taking its user data call's session key as the account's.
        std::string account;
        JsonValue properties = JsonValue::MakeObject();
        // Set through Link() only, which keeps the indexes below.
        ConnectionId connection = 0;
        // The room the player is in, or was in when the connection was lost.
        std::string room;
        // 0 while the room has not yet answered the request to enter (then inRoom is set).
        int actor = 0;
        bool inRoom = false;
        // Counts requests to enter a room, so that a late answer is told from the latest one.
        uint64_t entering = 0;
        int64_t keepUntil = 0;
    };
    // A room and what runs with it on its loop.
    struct RoomCell {
        std::string name;
        uint64_t serial = 0;
        std::unique_ptr<ServiceRoom> room;
        // The plug-in refused the room: it takes nobody.
        bool refused = false;
        // The players or properties changed since the host last heard.
        bool changed = false;
        // The last request of the host that changes who is in the room, once run here.
        uint64_t seen = 0;
    };
    // The host's view of a room, kept from the room's reports.
    struct RoomEntry {
        std::shared_ptr<RoomCell> cell;
        uint64_t serial = 0;
        size_t loop = 0;
        RoomSummary summary;
        uint64_t lastRequest = 0;
        // The latest report said the room was empty, after request `emptyAt`.
        bool empty = false;
        uint64_t emptyAt = 0;
    };
    struct RoomReport {
        std::string name;
        uint64_t serial = 0;
        uint64_t seen = 0;
        bool empty = false;
        RoomSummary summary;
    };
    // How a request to enter a room ended.
    struct Entered {
        int actor = 0;  // 0: refused
        int16_t code = 0;
        std::string message;
    };
    // A request to enter a room, waiting for its answer.
    struct Entering {
        SessionId session = 0;
        uint64_t ticket = 0;
        std::string room;
        uint64_t serial = 0;
        bool create = false;
        int64_t requestId = 0;
        // Where the session was before, to go back to when refused.
        std::string previousRoom;
        int previousActor = 0;
    };
    struct PendingAnswer {
        ConnectionId connection = 0;
        WebRpcAnswerFrame frame;
    };

    // One handler per client frame.
    void On(Connection& connection, const ConnectFrame& frame);
    void On(Connection& connection, const JoinLobbyFrame& frame);
    void On(Connection& connection, const CreateRoomFrame& frame);
    void On(Connection& connection, const JoinRoomFrame& frame);
    void On(Connection& connection, const JoinOrCreateRoomFrame& frame);
    void On(Connection& connection, const LeaveRoomFrame& frame);
    void On(Connection& connection, const RaiseEventFrame& frame);
    void On(Connection& connection, const WebRpcFrame& frame);
    void On(Connection& connection, const SetPropertiesFrame& frame);
    void On(Connection& connection, const PingFrame& frame);

    // Makes the room and puts the session in it, or answers why not.
    void CreateAndJoin(Connection& connection, Session& session, int64_t requestId, std::string name,
                       const RoomOptionsRecord& options, const LobbyRecord& lobby);
    void JoinExisting(Session& session, int64_t requestId, RoomEntry& room);
    void Rejoin(Connection& connection, Session& session, int64_t requestId);
    // Marks the session as entering the room and runs `enter` there; its answer comes back to
    // Settle. `create` says which failure frame a refusal gets.
    void Enter(Session& session, RoomEntry& room, bool create, int64_t requestId,
               std::function<Entered(RoomCell& cell, SessionId session)> enter);
    void Settle(const Entering& entering, const Entered& entered);

    // Runs `work` with the room on its loop; `membership` for work that may change who is in it.
    void InRoom(RoomEntry& room, bool membership, std::function<void(RoomCell& cell)> work);
    // On the room's loop: after work ran there, tells the host what changed.
    void ReportFrom(RoomCell& cell);
    void RoomTick(RoomCell& cell);
    void Apply(const RoomReport& report);
    // On the host's thread: at once without room loops, else posted to it.
    void ToHost(std::function<void()> work);
    // Removes the rooms that were reported empty with nothing asked of them since.
    void Sweep();
    RoomEntry* FindEntry(const std::string& name);
    void ScheduleCheck(Connection& connection);
    // The connection's session when it may enter a room; else answers with a room failure.
    Session* ReadyForRoom(Connection& connection, int64_t requestId, bool create);
    void RoomFailed(Connection& connection, bool create, int64_t requestId, int16_t code, const std::string& message);
    // The connection's session, or none after refusing the request.
    Session* Connected(Connection& connection, std::optional<int64_t> requestId);

    SessionId NewSession(const std::string& userId);
    // From the caller's own "CreateProfile" answer: signed in when it carries an active account
    // with a session key.
    void LearnAccount(Session& session, std::string_view answer);
    void SignIn(Session& session, const std::string& account);
    // Gives the session a new token and forgets its old one: a token works for one reconnect.
    void IssueToken(Session& session);
    // Puts the session on a live connection, or (0) keeps it for a reconnect until
    // SessionKeepMicros from now.
    void Link(Session& session, ConnectionId connection);
    Session* FindSession(SessionId id);
    RoomEntry* FindRoomOf(const Session& session);
    Connection* ConnectionOf(const Session& session);
    void Send(Connection& connection, std::string frame);
    void Send(Connection& connection, const SharedFrame& frame);
    void SendToSession(SessionId id, const SharedFrame& frame);
    void Refuse(Connection& connection, std::optional<int64_t> requestId, const std::string& reason);
    // Tells the client why, closes the connection and lets its player go.
    void Drop(Connection& connection, std::string_view cause, const std::string& message);
    // Lets the connection's player go; its actor is disconnected from its room.
    void Detach(Connection& connection);
    void DeliverAnswers();
    static RoomSummary Summary(const ServiceRoom& room);

    Settings settings_;
    int64_t now_ = 0;
    std::map<ConnectionId, Connection> connections_;
    ConnectionId nextConnection_ = 1;
    // Connections heard from, or new, since the last tick.
    std::vector<ConnectionId> heard_;
    std::vector<ConnectionId> fresh_;
    // Each connection at most once, by when its silence or its missing connect must be checked.
    std::set<std::pair<int64_t, ConnectionId>> checks_;
    std::unordered_map<SessionId, Session> sessions_;
    std::unordered_map<std::string, SessionId> sessionsByToken_;
    std::unordered_map<std::string, SessionId> sessionsByAccount_;
    // The sessions without a connection, by the time they end: a tick looks at the due ones only.
    std::set<std::pair<int64_t, SessionId>> expiring_;
    size_t connectedPlayers_ = 0;
    SessionId nextSession_ = 1;
    std::map<std::string, RoomEntry> rooms_;
    uint64_t nextRoomNumber_ = 1;
    uint64_t nextRoomSerial_ = 1;
    RoomLoops* loops_ = nullptr;
    size_t nextLoop_ = 0;
    // Without room loops: when the rooms want their Tick.
    std::multimap<int64_t, std::weak_ptr<RoomCell>> roomWakes_;
    std::vector<std::pair<std::string, uint64_t>> maybeEmpty_;
    std::map<std::string, RoomPluginFactory> plugins_;
    Authenticator authenticator_;
    std::vector<PendingAnswer> answers_;
    size_t backendCalls_ = 0;  // handed to the gateway and not yet answered
    // Answers arriving after the host is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Last, so it goes first: its pending calls end before the state they would touch.
    std::unique_ptr<BackendGateway> gateway_;
};
