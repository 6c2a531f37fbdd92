// One full hand of nine computer players at a table of the plug-in, in a service room on a manual
// clock: the blinds, every bot's choice (its equity from dealt-out samples), the events of each
// step written for the room, the showdown and the pay-out. The clock's idle ticks between steps
// are part of it; time runs as fast as the table can go. Target: under 1 ms of CPU a hand.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/Log.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "service/ServiceRoom.h"
#include "tests/holdem/MemoryTableBank.h"

namespace {
constexpr int Seats = 9;
constexpr int64_t Tick = 100'000;

void NineBotHand(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    MemoryTableBank bank;
    bank.Open("house", holdem::ChipKind::Fun, Decimal(int64_t{1'000'000'000}));
    holdem::TexasHoldemSettings settings;
    settings.Seed = 7;
    settings.BotAccount = "house";
    holdem::TableDirectory directory(bank, settings);
    int64_t now = 0;
    RoomOptions options;
    options.Plugins = {holdem::TableDirectory::PluginName};
    options.MaxPlayers = Seats;
    options.CustomRoomProperties.Add("smallBlind", JsonValue::FromString("5"));
    options.CustomRoomProperties.Add("BigBlind", JsonValue::FromString("10"));
    options.CustomRoomProperties.Add("TableFor", JsonValue::FromString("Fun"));
    ServiceRoom room(
        "Bench", TypedLobby{"HoldemTable", LobbyType::SqlLobby}, options,
        ServiceRoom::Hooks::PerSession([](ServiceRoom::SessionId, const SharedFrame&) {}), now);
    room.SetPlugin(directory.Factory()(room));
    holdem::TexasHoldemPlugin* table = directory.Find("Bench");
    if (!table) std::abort();

    for (auto _ : state) {
        // Busted computer players stand up between hands; fresh ones take their seats.
        table->AddBots(Seats);
        const int played = table->HandsPlayed();
        while (table->HandsPlayed() == played || table->HandUnderWay()) {
            now += Tick;
            room.Tick();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hands"] = static_cast<double>(table->HandsPlayed());
}
BENCHMARK(NineBotHand)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
