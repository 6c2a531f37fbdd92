// A thousand play-now tables in one service host, as poker-service runs them: at each table one
// player, signed in over a connection of its own, calls or checks whenever its turn comes (reading
// the service's frames and answering with frames, as a client does), and computer players fill
// the table up to six. The tables are opened and played for a minute of table time before the
// measurement; one iteration is one tick of the host over every table at the network server's
// idle pace (10 ms of table time).
//
// Figures: `tables_per_core` is how many such tables one core keeps playing (the seconds of table
// time played per second of CPU), `rss_kb_per_table` the memory each table and its player's
// session add to the process, `seated_per_table` and `hands_per_table_minute` that they play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "net/ServiceFrameCodec.h"
#include "net/TableEventRecords.h"
#include "service/MultiplayerServiceHost.h"
#include "tests/holdem/MemoryTableBank.h"

namespace {
constexpr int Tables = 1000;
constexpr int64_t Tick = 10'000;
constexpr int64_t WarmUp = 60'000'000;

long ResidentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

// One table's player: it answers its own turns with a call, or a check when nothing is owed. The
// answers go out after the host's call that delivered the turn, as a client's would.
class AutoPlayer : public ServiceConnection {
public:
    explicit AutoPlayer(std::string account) : account_(std::move(account)) {}

    void Send(SharedFrame frame) override {
        const DecodedFrame<ServerFrame> decoded = ServiceFrameCodec::DecodeServerFrame(*frame);
        const auto* event = decoded.frame ? std::get_if<EventFrame>(&*decoded.frame) : nullptr;
        if (!event || event->code != static_cast<int32_t>(Handler::TurnStatus)) return;
        const auto text = event->content.AsString();
        const std::optional<TurnHandler> turn = text ? Json::Read<TurnHandler>(*text) : std::nullopt;
        if (!turn || turn->DbUserId != account_) return;
        const BetModel bet = turn->CanCall ? BetModel{account_, turn->minBet, "Call"}
                                           : BetModel{account_, Decimal(), turn->CanCheck ? "Check" : "Fold"};
        RaiseEventFrame answer;
        answer.code = static_cast<int32_t>(Handler::PlaceBet);
        answer.content = JsonValue::FromString(Json::Write(bet));
        pending_.push_back(ServiceFrameCodec::Encode(answer));
    }
    void Close(const std::string&) override {}
    std::string PeerName() const override { return "bench " + account_; }

    void Flush(MultiplayerServiceHost& host) {
        std::vector<std::string> frames;
        frames.swap(pending_);
        for (const std::string& frame : frames) host.OnFrame(id, frame);
    }

    ConnectionId id = 0;

private:
    std::string account_;
    std::vector<std::string> pending_;
};

JsonValue PlayNowProperties() {
    return *Json::Parse(R"({"game_name":"1","TableName":"Hold'em 5/10","smallBlind":"5","BigBlind":"10",)"
                        R"("MinBuyIn":"100","MaxBuyIn":"1000","PotAmount":"0","TableFor":"Fun","Rake":"0",)"
                        R"("GameType":"PlayNow","LobbyName":"PlayNow_1"})");
}

struct Floor {
    Floor() : directory(bank, Settings()), host(HostSettings()) {
        Log::SetMinimumLevel(LogLevel::Error);
        bank.Open("house", holdem::ChipKind::Fun, Decimal(int64_t{1'000'000'000'000}));
        host.RegisterPlugin(holdem::TableDirectory::PluginName, directory.Factory());
        host.SetAuthenticator([](const ConnectFrame&) { return std::optional<std::string>(); });
        host.Tick(now);
        const long before = ResidentKilobytes();
        for (int table = 0; table < Tables; ++table) {
            const std::string account = std::to_string(100'000 + table);
            bank.Open(account, holdem::ChipKind::Fun, Decimal(int64_t{1'000'000'000}));
            players.push_back(std::make_unique<AutoPlayer>(account));
            AutoPlayer& player = *players.back();
            player.id = host.Accept(player);
            host.OnFrame(player.id, R"({"kind":"connect","id":1,"appId":"poker","gameVersion":"v1","userId":")" +
                                        account + R"("})");
            host.OnFrame(player.id, R"({"kind":"setProperties","properties":{"selectedBuyIn":"1000"}})");
            CreateRoomFrame create;
            create.id = 2;
            create.roomName = "Table-" + std::to_string(table);
            create.options.plugins = {holdem::TableDirectory::PluginName};
            create.options.maxPlayers = 9;
            create.options.customRoomProperties = PlayNowProperties();
            create.lobby.name = "PlayNow_1";
            host.OnFrame(player.id, ServiceFrameCodec::Encode(create));
        }
        Run(WarmUp);
        rssPerTable = static_cast<double>(ResidentKilobytes() - before) / Tables;
        for (int table = 0; table < Tables; ++table) {
            if (!directory.Find("Table-" + std::to_string(table))) valid = false;
        }
    }

    static holdem::TexasHoldemSettings Settings() {
        holdem::TexasHoldemSettings settings;
        settings.Seed = 7;
        settings.BotAccount = "house";
        return settings;
    }
    static MultiplayerServiceHost::Settings HostSettings() {
        MultiplayerServiceHost::Settings settings;
        // The players send no pings: the bench's clock runs far ahead of theirs.
        settings.ClientTimeoutMicros = int64_t{1} << 50;
        return settings;
    }

    void Step() {
        now += Tick;
        host.Tick(now);
        for (const auto& player : players) player->Flush(host);
    }
    void Run(int64_t micros) {
        for (int64_t end = now + micros; now < end;) Step();
    }
    int Seated() const {
        int seated = 0;
        for (int table = 0; table < Tables; ++table) {
            const holdem::TexasHoldemPlugin* found = directory.Find("Table-" + std::to_string(table));
            for (int seat = 0; found && seat < found->Config().Seats; ++seat) {
                if (found->StackAt(seat) > Decimal()) ++seated;
            }
        }
        return seated;
    }
    int HandsPlayed() const {
        int hands = 0;
        for (int table = 0; table < Tables; ++table) {
            if (const holdem::TexasHoldemPlugin* found = directory.Find("Table-" + std::to_string(table))) {
                hands += found->HandsPlayed();
            }
        }
        return hands;
    }

    MemoryTableBank bank;
    holdem::TableDirectory directory;
    MultiplayerServiceHost host;
    std::vector<std::unique_ptr<AutoPlayer>> players;
    int64_t now = 1'000'000;
    double rssPerTable = 0;
    bool valid = true;
};

void ThousandTables(benchmark::State& state) {
    static Floor floor;
    if (!floor.valid) {
        state.SkipWithError("a table did not open");
        return;
    }
    const int handsBefore = floor.HandsPlayed();
    const int64_t started = floor.now;
    for (auto _ : state) floor.Step();
    const double tableMinutes = static_cast<double>(floor.now - started) / 60e6 * Tables;
    state.counters["tables_per_core"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (Tick / 1e6) * Tables, benchmark::Counter::kIsRate);
    state.counters["seated_per_table"] = static_cast<double>(floor.Seated()) / Tables;
    state.counters["rss_kb_per_table"] = floor.rssPerTable;
    state.counters["hands_per_table_minute"] = (floor.HandsPlayed() - handsBefore) / tableMinutes;
}
BENCHMARK(ThousandTables)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
