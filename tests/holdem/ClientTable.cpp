/*
 * Sits a real table view of the client and scripted peers down at one table and moves them forward
 * together, against a service inside the process or one in a process of its own. NewAccount comes
 * first, as both kinds of service play from the test's database; SitDown then builds the client's
 * managers and view and joins a room, and AddPeer adds players that answer turns from a script.
 * The waits go through RunUntil, which services all sides and then steps an engine frame until a
 * condition holds or the time is up.
 */
#include "tests/holdem/ClientTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "answers/WebRpcAnswerRouter.h"
#include "app/LedgerTableBank.h"
#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/TableEventRecords.h"
#include "scenes/SharedManagersBuilder.h"
#include "scenes/TableViewBuilder.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "session/WebSocketChannel.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "table/Bet_Raise_PopUp.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"

namespace {
// Simulated time for one frame with the embedded service, twenty frames to the second: a wait of
// 10 seconds gives up after 200 frames.
constexpr int64_t FrameMicros = 50'000;

RoomOptions TableRoom(int seats) {
    RoomOptions options;
    options.Plugins = {"TexasHoldem"};
    options.MaxPlayers = static_cast<uint8_t>(seats);
    options.PlayerTtl = 0;
    options.CustomRoomPropertiesForLobby = {"C0"};
    return options;
}

void Add(JsonValue& properties, const char* key, JsonValue value) { properties.Add(key, std::move(value)); }
JsonValue TextValue(const std::string& text) { return JsonValue::FromString(text); }
JsonValue Number(int64_t number) { return JsonValue::FromInt64(number); }
}  // namespace

TablePeer::TablePeer(std::string account, std::unique_ptr<FrameServiceClient> client,
                     std::optional<std::map<std::string, std::string>> signIn)
    : account_(std::move(account)), client_(std::move(client)), signIn_(std::move(signIn)) {
    client_->SetListener(this);
}

// The client is told to forget the peer before the members go, so nothing it reports while it is
// torn down reaches a half-destroyed listener.
TablePeer::~TablePeer() { client_->SetListener(nullptr); }

// Only notes the room and starts connecting; Service sends the join once the client is ready. The
// properties are set before the connection is made, so they are there when the player enters.
void TablePeer::Join(const std::string& room, const RoomOptions& options, const std::string& lobby,
                     const std::map<std::string, std::string>& properties) {
    client_->SetLocalPlayerProperties(properties);
    room_ = {room, options};
    lobby_ = lobby;
    client_->Connect("v1");
}

// When the script runs out, waitWhenDone leaves the next turn unanswered until another script
// comes; otherwise the peer goes on by itself with a check, a call or an all-in.
void TablePeer::Script(std::deque<Action> actions, bool waitWhenDone) {
    script_ = std::move(actions);
    waitWhenDone_ = waitWhenDone;
}

// One round of a peer: sign in if it has to, join once signed in, then answer a waiting turn. A
// step that is not possible yet is left to a later call.
void TablePeer::Service() {
    client_->Service();
    if (signIn_ && !signInSent_ && client_->IsConnectedAndReady()) {
        client_->WebRpc("CreateProfile", *signIn_);
        signInSent_ = true;
    }
    if (room_ && client_->IsConnectedAndReady() && !client_->InRoom() && (!signIn_ || signedIn_)) {
        client_->JoinOrCreateRoom(room_->first, room_->second, TypedLobby{lobby_, LobbyType::SqlLobby});
        room_.reset();
    }
    if (!pending_) return;
    // The turn stays pending, so a script given later still answers it.
    if (script_.empty() && waitWhenDone_) return;
    const TurnHandler turn = *pending_;
    pending_.reset();
    // Without a script the peer calls if that is offered, else checks, and goes all in when it can
    // do neither.
    Action action{"Check", Decimal()};
    if (!script_.empty()) {
        action = script_.front();
        script_.pop_front();
    } else if (turn.CanCall) {
        action.Type = "Call";
    } else if (!turn.CanCheck) {
        action.Type = "AllIn";
    }
    // The turn's own figures replace a scripted amount for these two, so a script can name Call or
    // AllIn without knowing the price. A Raise keeps the amount it was given.
    if (action.Type == "Call") action.Amount = turn.minBet;
    if (action.Type == "AllIn") action.Amount = turn.maxBet;
    client_->RaiseEvent(8, JsonValue::FromString(Json::Write(BetModel{account_, action.Amount, action.Type})), true,
                        EventReceivers::All);
}

std::vector<int> TablePeer::Codes() const {
    std::vector<int> codes;
    for (const auto& [code, content] : events_) codes.push_back(code);
    return codes;
}

bool TablePeer::Heard(int code) const {
    const std::vector<int> codes = Codes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void TablePeer::OnEventReceived(uint8_t code, const JsonValue& content, int) {
    events_.emplace_back(code, content);
    if (code == 7) {
        const auto text = content.AsString();
        std::optional<TurnHandler> turn = text ? Json::Read<TurnHandler>(*text) : std::nullopt;
        // A turn that names another account or does not parse leaves the pending one as it was.
        if (turn && turn->DbUserId == account_) pending_ = std::move(turn);
    } else if (code == 8 || code == 14) {
        pending_.reset();
    }
}

// Blinds and buy-ins travel as numbers here, under minBuy and maxBuy; OmahaRoom sends them as text
// under MinBuyIn and MaxBuyIn, so a reader has to take both forms.
RoomOptions ClientTable::HoldemRoom(int seats, int smallBlind, int bigBlind, int minBuyIn, int maxBuyIn) {
    RoomOptions options = TableRoom(seats);
    JsonValue& properties = options.CustomRoomProperties;
    Add(properties, "game_name", TextValue("1"));
    Add(properties, "TableName", TextValue("Table " + std::to_string(smallBlind) + "/" + std::to_string(bigBlind)));
    Add(properties, "smallBlind", Number(smallBlind));
    Add(properties, "BigBlind", Number(bigBlind));
    Add(properties, "minBuy", Number(minBuyIn));
    Add(properties, "maxBuy", Number(maxBuyIn));
    Add(properties, "maxPotAmount", Number(0));
    Add(properties, "TableType", TextValue("No Limit"));
    Add(properties, "TableFor", TextValue("Cash"));
    Add(properties, "Rake", TextValue("0"));
    Add(properties, "LobbyName", TextValue("HoldemTable"));
    return options;
}

RoomOptions ClientTable::OmahaRoom(int seats, int smallBlind, int bigBlind, int minBuyIn, int maxBuyIn) {
    RoomOptions options = TableRoom(seats);
    JsonValue& properties = options.CustomRoomProperties;
    Add(properties, "game_name", TextValue("1"));
    Add(properties, "TableName", TextValue("Omaha " + std::to_string(smallBlind) + "/" + std::to_string(bigBlind)));
    Add(properties, "smallBlind", TextValue(std::to_string(smallBlind)));
    Add(properties, "BigBlind", TextValue(std::to_string(bigBlind)));
    Add(properties, "MinBuyIn", TextValue(std::to_string(minBuyIn)));
    Add(properties, "MaxBuyIn", TextValue(std::to_string(maxBuyIn)));
    Add(properties, "PotAmount", TextValue("0"));
    Add(properties, "TableFor", TextValue("Cash"));
    Add(properties, "Rake", TextValue("0"));
    Add(properties, "GameType", TextValue("Omaha"));
    Add(properties, "LobbyName", TextValue("Omaha_1"));
    return options;
}

RoomOptions ClientTable::SitAndGoRoom(int seats, int smallBlind, int bigBlind, double entryFee, double prize) {
    RoomOptions options = TableRoom(seats);
    JsonValue& properties = options.CustomRoomProperties;
    Add(properties, "game_name", TextValue("1"));
    Add(properties, "smallBlind", Number(smallBlind));
    Add(properties, "BigBlind", Number(bigBlind));
    Add(properties, "Enteryfees", JsonValue::FromDouble(entryFee));
    Add(properties, "Winprice", JsonValue::FromDouble(prize));
    Add(properties, "TableFor", TextValue("Cash"));
    Add(properties, "Rake", TextValue("10"));
    Add(properties, "LobbyName", TextValue("SitnGo"));
    return options;
}

ClientTable::ClientTable(Transport transport, uint64_t seed) : transport_(transport), seed_(seed) {
    Preferences::ResetProcessValues();
    driver.GetEngine().Scenes().Register(Constants::Scene_Type_Lobby, [](Scene&) {});
    if (transport_ == Transport::Embedded) {
        embedded_ = std::make_unique<EmbeddedService>(MultiplayerServiceHost::Settings(),
                                                      FrameServiceClient::Settings(), EmbeddedService::EngineClock());
        holdem::TexasHoldemSettings settings;
        // The seed goes to either kind of service, here in the settings and below on the command
        // line, so a test can run over both.
        settings.Seed = seed;
        settings.BotAccount = LedgerTableBank::HouseAccount(*backend.accounts, *backend.ledger, 1'000'000).value_or("");
        embedded_->OpenTables(*backend.ledger, settings);
        // The players' user ids name their accounts, as after a sign-in: custom authentication stands in for it.
        embedded_->Host().SetAuthenticator([](const ConnectFrame&) { return std::optional<std::string>(); });
    } else {
        // The back end inside the service plays from the test's database; players sign in to it.
        const std::string folder = std::filesystem::path(backend.DatabasePath()).parent_path().string();
        // EXPECT, as a constructor cannot use ASSERT, which returns from the function it stands
        // in. The folder of the test's database is handed over so that accounts made here exist
        // for the service too.
        EXPECT_TRUE(process_.Start({"--data", folder, "--seed", std::to_string(seed), "--quiet"}))
            << process_.Error();
    }
}

// The global pointer is cleared before the client it names is destroyed. Peers and client then go
// by hand, ahead of the service members, in whatever order the class declares them.
ClientTable::~ClientTable() {
    GameNetworkManager::SetClient(nullptr);
    peers_.clear();
    game_.reset();
}

// Makes a guest and brings both balances to the wanted figure through the ledger, by the
// difference: an account that holds 500 and should have 800 gets an entry of 300, one that should
// have 200 gets -300. No entry is written where the balance already fits.
std::string ClientTable::NewAccount(const Decimal& cash, const Decimal& fun) {
    static int devices = 0;
    const std::string device = "table-device-" + std::to_string(++devices);
    const Account account = backend.NewGuest(device);
    devices_[std::to_string(account.Id)] = device;
    for (const Currency currency : {Currency::Cash, Currency::Fun}) {
        const Decimal wanted = currency == Currency::Cash ? cash : fun;
        const Decimal held = backend.ledger->Balance(account.Id, currency).value_or(Decimal());
        if (wanted == held) continue;
        LedgerChange change;
        change.AccountId = account.Id;
        change.Kind = currency;
        change.Amount = wanted - held;
        change.Reason = LedgerReason::Adjustment;
        change.Reference = "table test";
        EXPECT_TRUE(backend.ledger->Apply(change));
    }
    return std::to_string(account.Id);
}

std::unique_ptr<FrameServiceClient> ClientTable::NewClient(const std::string& account) {
    FrameServiceClient::Settings settings;
    settings.UserId = account;
    if (embedded_) return embedded_->NewClient(settings);
    const std::string address = process_.Address();
    return std::make_unique<FrameServiceClient>([address] { return std::make_unique<WebSocketChannel>(address); },
                                                EmbeddedService::EngineClock(), settings);
}

// The order matters: the manager gets its client before it is created, the pop-ups exist before
// the view that is built with them, and the player's record is saved before the room is entered.
// Over sockets the sign-in comes before the record.
void ClientTable::SitDown(const std::string& account, const std::string& name, const std::string& room,
                          const RoomOptions& options, const std::string& lobby,
                          const std::map<std::string, std::string>& properties) {
    game_ = NewClient(account);
    GameNetworkManager::SetClient(game_.get());
    network = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    popups_ = BuildGamePopup();
    BuildGameSoundManger();
    if (transport_ == Transport::WebSocket) SignIn(account, name);

    PlayerDataModel record;
    record.UserID = account;
    record.UserName = name;
    record.CashPoints = Balance(account, Currency::Cash);
    record.Score = Balance(account, Currency::Fun).ToString();
    PlayerConfig::SavePlayerData(record);
    QuorixUtils::SaveUserInQuorix();
    if (!properties.empty()) game_->SetLocalPlayerProperties(properties);

    lobbyScreen_ = GameObject::Create("Lobby");
    lobbyScreen_->SetSize(1280.f, 720.f);
    lobbyScreen_->SetPosition({640.f, 360.f, 0.f});
    OpenTableView();
    Enter(room, options, lobby);
}

// Leaves the client, manager and pop-ups in place and builds only the view anew. A frame runs in
// between, so the old and new views do not share one.
void ClientTable::Rejoin(const std::string& room, const RoomOptions& options, const std::string& lobby) {
    GameObject::Destroy(tableView);
    driver.StepFrame();
    OpenTableView();
    Enter(room, options, lobby);
}

void ClientTable::OpenTableView() {
    tableView = BuildTableView(lobbyScreen_, *popups_);
    gamePlay = tableView->GetComponent<GamePlay>();
    driver.StepFrame();
}

// The device id ties the sign-in to the account: NewAccount noted the one it made the guest with.
// An account from elsewhere gets an empty id.
std::map<std::string, std::string> ClientTable::GuestSignIn(const std::string& account, const std::string& name) const {
    const auto device = devices_.find(account);
    return {{"Name", name},
            {"IsGuest", "1"},
            {"Email", ""},
            {"Pic", ""},
            {"DeviceId", device == devices_.end() ? std::string() : device->second},
            {"DeviceType", "Linux"},
            {"FacebookId", ""},
            {"DeviceToken", ""}};
}

// The login goes out only after the connection has called back, and the answer router is installed
// before either, so it is in place when the answer arrives.
void ClientTable::SignIn(const std::string& account, const std::string& name) {
    WebRpcAnswerRouter::Install();
    bool master = false;
    network->ConncectToServer(
        "v1", false, nullptr, [&] { master = true; }, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return master; }, 10));
    bool signedIn = false;
    network->LoginRPC([&](const std::string&) { signedIn = true; },
                      [](const std::string& message) { ADD_FAILURE() << "sign-in failed: " << message; },
                      GuestSignIn(account, name));
    ASSERT_TRUE(RunUntil([&] { return signedIn; }, 10));
}

void ClientTable::Enter(const std::string& room, const RoomOptions& options, const std::string& lobby) {
    bool master = false;
    network->ConncectToServer(
        "v1", false, nullptr, [&] { master = true; }, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return master; }, 10));
    // The view is switched on before the join, so it is active when the room's first events come
    // in.
    tableView->SetActive(true);
    bool joined = false;
    network->JoinOrCreateMyRoom(
        room, options, TypedLobby{lobby, LobbyType::SqlLobby}, [&] { joined = true; },
        [](const std::vector<std::string>&) { ADD_FAILURE() << "the room was refused"; });
    ASSERT_TRUE(RunUntil([&] { return joined; }, 10));
}

TablePeer& ClientTable::AddPeer(const std::string& account, const std::string& name, const std::string& room,
                                const RoomOptions& options, const std::string& lobby,
                                const std::map<std::string, std::string>& properties) {
    PlayerDataModel record;
    record.UserID = account;
    record.UserName = name;
    record.CashPoints = Balance(account, Currency::Cash);
    record.Score = Balance(account, Currency::Fun).ToString();
    std::map<std::string, std::string> published = properties;
    published[QuorixUtils::KEY_PROFILE] = Json::Write(record);
    // Held by pointer, so the reference returned stays good as more peers are added.
    peers_.push_back(std::make_unique<TablePeer>(
        account, NewClient(account),
        transport_ == Transport::WebSocket ? std::optional(GuestSignIn(account, name)) : std::nullopt));
    TablePeer& peer = *peers_.back();
    peer.Join(room, options, lobby, published);
    EXPECT_TRUE(RunUntil([&] { return peer.InRoom(); }, 10));
    return peer;
}

void ClientTable::ServiceAll() {
    if (embedded_) embedded_->Poll();
    if (game_) game_->Service();
    for (const auto& peer : peers_) peer->Service();
}

bool ClientTable::RunUntil(const std::function<bool()>& done, double seconds) {
    if (transport_ == Transport::Embedded) {
        // The condition is tested before the time, so one met by the last frame still counts. The
        // clock moves by a fixed step, not by the time the test takes, so a run repeats.
        for (int64_t left = static_cast<int64_t>(seconds * 1e6); !done(); left -= FrameMicros) {
            if (left <= 0) return false;
            ServiceAll();
            driver.StepFrame(FrameMicros);
        }
        return true;
    }
    // Over sockets the service keeps real time: each frame moves the clock by the time it took.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    auto last = Clock::now();
    while (!done()) {
        const auto now = Clock::now();
        if (now > deadline) return false;
        ServiceAll();
        // At least one microsecond, as a quick round may measure 0 and the clock would stand
        // still.
        driver.StepFrame(
            std::max<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count(), 1));
        last = now;
    }
    return true;
}

void ClientTable::Run(double seconds) {
    RunUntil([] { return false; }, seconds);
}

bool ClientTable::MyTurn() const { return BettingView().rfind("actions:", 0) == 0; }

bool ClientTable::Press(const std::string& action) {
    return driver.Click(tableView->Path() + "/BettingControls/BetOptions/" + action);
}

// Goes the player's way: the first press opens the chooser, the slider sets the amount, and
// Confirm sends it. False means a press failed or there is no chooser.
bool ClientTable::BetOrRaise(const std::string& type, const Decimal& amount) {
    if (!Press(type)) return false;
    BettingOptions* controls = BettingOptions::instance;
    Bet_Raise_PopUp* chooser = controls ? controls->Raise_Bet_PopUp->GetComponent<Bet_Raise_PopUp>() : nullptr;
    if (!chooser) return false;
    // The slider takes a float, exact for whole chips up to 16,777,216.
    chooser->BetSlider->SetValue(static_cast<float>(amount.ToDouble()));
    return Press("Confirm");
}

std::string ClientTable::History() const { return gamePlay->StatesString; }

// Cash and fun chips are added together, in accounts and at tables, so the sum stays the same
// while chips only move between them.
Decimal ClientTable::ChipTotal() const {
    const LedgerAudit audit = backend.ledger->Audit();
    EXPECT_TRUE(audit.Balanced());
    return audit.CashInAccounts + audit.CashAtTables + audit.FunInAccounts + audit.FunAtTables;
}

// A balance that cannot be read counts as zero. The account must be a number in text, as stoll
// throws on other text.
Decimal ClientTable::Balance(const std::string& account, Currency currency) const {
    return backend.ledger->Balance(std::stoll(account), currency).value_or(Decimal());
}

Decimal ClientTable::AtTable(const std::string& room, Currency currency) const {
    return backend.ledger->AtTable(room, currency).value_or(Decimal());
}
