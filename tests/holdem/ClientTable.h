#pragma once
// The real client at a table of the plug-in: GameNetworkManager -> GamePlay with the whole table
// view, connected to the embedded service on the manual clock (or to a poker-service child over
// WebSocket, on real time), and the other players as bare service clients that act when their
// turn comes. Chips live in a back-end ledger, in a temporary database.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EmbeddedService.h"
#include "backend/Currency.h"
#include "net/TableEventRecords.h"
#include "session/FrameServiceClient.h"
#include "tests/backend/BackendTestBed.h"
#include "tests/service/PokerServiceProcess.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/TableScreen.h"

class GameNetworkManager;
class GamePopup;

// Another player at the table: it joins with its account as user id and its properties, keeps
// every table event it gets, and on its turn takes the next action of its script ("Call" and
// "AllIn" need no amount), or passes when the script is empty (`waitWhenDone` lets its turns run
// out instead).
class TablePeer : public MultiplayerListener {
public:
    struct Action {
        std::string Type;
        Decimal Amount = Decimal();
    };

    // With `signIn`, the peer signs in by "CreateProfile" with it before joining, so that the
    // service knows its account; without, its user id names the account (custom authentication).
    TablePeer(std::string account, std::unique_ptr<FrameServiceClient> client,
              std::optional<std::map<std::string, std::string>> signIn = std::nullopt);
    ~TablePeer() override;

    const std::string& Account() const { return account_; }
    void Join(const std::string& room, const RoomOptions& options, const std::string& lobby,
              const std::map<std::string, std::string>& properties);
    void Script(std::deque<Action> actions, bool waitWhenDone = false);
    // Delivers the client's callbacks and acts on a pending turn.
    void Service();

    bool InRoom() const { return joined_; }
    std::vector<int> Codes() const;
    bool Heard(int code) const;

    void OnJoinedRoom() override { joined_ = true; }
    void OnWebRpcResponse(const std::string& method, const std::string&) override { signedIn_ = method == "CreateProfile"; }
    void OnEventReceived(uint8_t code, const JsonValue& content, int senderId) override;

private:
    std::string account_;
    std::unique_ptr<FrameServiceClient> client_;
    bool joined_ = false;
    std::vector<std::pair<int, JsonValue>> events_;
    std::optional<TurnHandler> pending_;
    std::deque<Action> script_;
    bool waitWhenDone_ = false;
    std::optional<std::pair<std::string, RoomOptions>> room_;
    std::string lobby_;
    std::optional<std::map<std::string, std::string>> signIn_;
    bool signInSent_ = false;
    bool signedIn_ = false;
};

class ClientTable : public TableScreen {
public:
    enum class Transport { Embedded, WebSocket };

    // Part of the table kinds as the lobby creates them: plug-in "TexasHoldem", "C0" listed, the
    // properties in the lobby's order and types.
    static RoomOptions HoldemRoom(int seats, int smallBlind, int bigBlind, int minBuyIn, int maxBuyIn);
    static RoomOptions OmahaRoom(int seats, int smallBlind, int bigBlind, int minBuyIn, int maxBuyIn);
    static RoomOptions SitAndGoRoom(int seats, int smallBlind, int bigBlind, double entryFee, double prize);

    explicit ClientTable(Transport transport = Transport::Embedded, uint64_t seed = 7);
    ~ClientTable();
    ClientTable(const ClientTable&) = delete;
    ClientTable& operator=(const ClientTable&) = delete;

    // A new account holding exactly `cash` cash chips and `fun` fun chips; its id.
    std::string NewAccount(const Decimal& cash, const Decimal& fun = Decimal());

    // The game's player: signs in as `account`, publishes its record with these amounts, opens the
    // table view and joins (or creates) the room with `properties` set first.
    void SitDown(const std::string& account, const std::string& name, const std::string& room,
                 const RoomOptions& options, const std::string& lobby,
                 const std::map<std::string, std::string>& properties);
    // After a lost connection: a new table view, as the lobby opens one, connects again and joins
    // the same room.
    void Rejoin(const std::string& room, const RoomOptions& options, const std::string& lobby);
    TablePeer& AddPeer(const std::string& account, const std::string& name, const std::string& room,
                       const RoomOptions& options, const std::string& lobby,
                       const std::map<std::string, std::string>& properties);

    // Frames of 50 ms (embedded) or of the real time they take (WebSocket) until `done`, at most
    // `seconds` of table time.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    void Run(double seconds);
    bool MyTurn() const;
    // The local player acts through its betting controls: "Call", "Check", "Fold", "AllIn", or
    // "Bet"/"Raise" with an amount chosen on the slider and confirmed.
    bool Press(const std::string& action);
    bool BetOrRaise(const std::string& type, const Decimal& amount);
    // The hand history's text.
    std::string History() const;

    // Every chip of the ledger, in accounts and at tables, cash and fun together.
    Decimal ChipTotal() const;
    Decimal Balance(const std::string& account, Currency currency) const;
    Decimal AtTable(const std::string& room, Currency currency) const;

    FrameServiceClient& GameClient() { return *game_; }
    TablePeer& Peer(size_t index) { return *peers_.at(index); }

    HeadlessDriver driver;
    BackendTestBed backend;
    GameNetworkManager* network = nullptr;

private:
    std::unique_ptr<FrameServiceClient> NewClient(const std::string& account);
    // The guest sign-in of `account` under `name`.
    std::map<std::string, std::string> GuestSignIn(const std::string& account, const std::string& name) const;
    // Over WebSocket the service learns the game player's account from its own sign-in.
    void SignIn(const std::string& account, const std::string& name);
    void OpenTableView();
    void Enter(const std::string& room, const RoomOptions& options, const std::string& lobby);
    void ServiceAll();

    Transport transport_;
    std::map<std::string, std::string> devices_;  // account -> the device its guest signs in with
    uint64_t seed_;
    // The service before the clients, which go first.
    std::unique_ptr<EmbeddedService> embedded_;
    PokerServiceProcess process_;
    std::unique_ptr<FrameServiceClient> game_;
    std::vector<std::unique_ptr<TablePeer>> peers_;
    GamePopup* popups_ = nullptr;
    GameObject* lobbyScreen_ = nullptr;
};
