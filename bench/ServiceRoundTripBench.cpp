// Round trip of a raised table event through the poker-service program over WebSocket on
// loopback: 100 real clients (FrameServiceClient over WebSocketChannel) in rooms of four; one raises
// an event to everyone in its room and the clock stops when the sender, then every player of the
// room, has it. Reports p50/p99 of both as counters (microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "session/FrameServiceClient.h"
#include "session/WebSocketChannel.h"
#include "tests/service/PokerServiceProcess.h"

namespace {
// Must stay a multiple of kRoomSize: `rooms` is sized by integer division, 100 / 4 = 25, and the
// join loop indexes it with i / 4, which reaches 24. With 102 clients the last two would index
// room 25, past the end.
constexpr int kClients = 100;
constexpr int kRoomSize = 4;

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The callbacks only record what happened, and ServiceUntil's conditions poll these fields. They
// are plain fields without locking, so the callbacks must run on the thread that reads them.
struct Player : MultiplayerListener {
    void OnConnectedToMaster() override { atMaster = true; }
    void OnJoinedRoom() override { inRoom = true; }
    void OnConnectionLost(const std::string&) override { lost = true; }
    void OnEventReceived(uint8_t, const JsonValue&, int) override { ++received; }

    std::unique_ptr<FrameServiceClient> client;
    bool atMaster = false;
    bool inRoom = false;
    bool lost = false;
    // Never reset; a round compares it with a snapshot taken just before the raise.
    int received = 0;
};

// Takes a copy, so sorting leaves the caller's samples in order. The index is rounded down: for
// 20,000 samples, 0.99 * 19,999 = 19,799.01 gives index 19,799.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// Services `players` until `done`, giving up after a while so a broken service ends the run.
template <typename Done>
bool ServiceUntil(std::vector<Player*>& players, Done done, std::chrono::seconds cap = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + cap;
    // `done` is tested before each pass, so a condition that already holds returns true without
    // servicing anyone. The loop spins without sleeping, as a sleep would add to the measured
    // times.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (Player* player : players) player->client->Service();
    }
    return true;
}

void BM_ServiceRoundTrip(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    PokerServiceProcess service;
    if (!service.Start({"--quiet"})) {
        state.SkipWithError(service.Error().c_str());
        return;
    }
    const std::string address = service.Address();
    // Declared after `service`, so on every return the players are destroyed before the service
    // process object.
    std::vector<std::unique_ptr<Player>> owned;
    std::vector<Player*> everyone;
    for (int i = 0; i < kClients; ++i) {
        auto player = std::make_unique<Player>();
        player->client = std::make_unique<FrameServiceClient>(
            [address]() -> std::unique_ptr<FrameChannel> { return std::make_unique<WebSocketChannel>(address); },
            SteadyMicros);
        // The listener is a raw pointer to the heap object, which stays put when its unique_ptr
        // moves into `owned`. It is set before Connect so that no callback can be missed.
        player->client->SetListener(player.get());
        player->client->Connect("v1");
        everyone.push_back(player.get());
        owned.push_back(std::move(player));
    }
    if (!ServiceUntil(everyone, [&] {
            return std::all_of(everyone.begin(), everyone.end(), [](Player* p) { return p->atMaster; });
        })) {
        state.SkipWithError("clients did not all connect");
        return;
    }
    std::vector<std::vector<Player*>> rooms(kClients / kRoomSize);
    RoomOptions options;
    options.MaxPlayers = kRoomSize;
    for (int i = 0; i < kClients; ++i) {
        auto& room = rooms[static_cast<size_t>(i / kRoomSize)];
        room.push_back(everyone[static_cast<size_t>(i)]);
        everyone[static_cast<size_t>(i)]->client->JoinOrCreateRoom("bench" + std::to_string(i / kRoomSize), options,
                                                                    TypedLobby{"bench", LobbyType::SqlLobby});
        // One at a time, so the first of each room creates it and the others join.
        std::vector<Player*> one{everyone[static_cast<size_t>(i)]};
        if (!ServiceUntil(one, [&] { return one[0]->inRoom; })) {
            state.SkipWithError("a client did not get into its room");
            return;
        }
    }
    // The condition is never true, so this services everybody for a full second and its false
    // result is expected. Events still arriving from the joins are taken in before the first
    // snapshot.
    ServiceUntil(everyone, [] { return false; }, std::chrono::seconds(1));

    std::vector<double> senderMicros;
    std::vector<double> roomMicros;
    size_t turn = 0;
    for (auto _ : state) {
        // Goes through the rooms first, then the players within them: turns 0 to 24 use player 0
        // of each room, turn 30 uses player 1 of room 5, and turn 100 is back at the start.
        auto& room = rooms[turn % rooms.size()];
        Player* sender = room[(turn / rooms.size()) % room.size()];
        ++turn;
        std::vector<int> before;
        for (Player* player : room) before.push_back(player->received);
        // Built before the clock starts, so parsing is not timed.
        const JsonValue content = *Json::Parse(R"({"BetAmount":"12.50","BetType":"Raise","turn":)" +
                                               std::to_string(turn) + "}");

        const auto start = std::chrono::steady_clock::now();
        sender->client->RaiseEvent(7, content, true, EventReceivers::All);
        sender->client->SendOutgoingCommands();
        double senderTime = 0;
        const auto senderIndex = static_cast<size_t>(std::find(room.begin(), room.end(), sender) - room.begin());
        const bool arrived = ServiceUntil(room, [&] {
            // Tested ahead of the room loop, whose early return would otherwise delay the sender's
            // figure until the others had the event. Zero means not yet seen, so only the first
            // sighting is kept.
            if (senderTime == 0 && sender->received > before[senderIndex]) {
                senderTime = MicrosSince(start);
            }
            for (size_t i = 0; i < room.size(); ++i) {
                if (room[i]->received <= before[i]) return false;
            }
            return senderTime > 0;
        });
        const double elapsed = MicrosSince(start);
        if (!arrived) {
            state.SkipWithError("an event did not come back");
            break;
        }
        // The library wants seconds: 250 µs is passed as 0.00025.
        state.SetIterationTime(elapsed / 1e6);
        senderMicros.push_back(senderTime);
        roomMicros.push_back(elapsed);
        // The idle rooms keep their pings going, outside the measured time.
        if (turn % 64 == 0) {
            for (Player* player : everyone) player->client->Service();
        }
    }
    // A lost connection spoils the run even when every raised event came back, since the loop
    // itself looks only at event counts.
    const bool anyLost = std::any_of(everyone.begin(), everyone.end(), [](Player* p) { return p->lost; });
    if (anyLost) state.SkipWithError("a client lost its connection during the run");
    state.counters["clients"] = kClients;
    state.counters["sender_p50_us"] = Percentile(senderMicros, 0.50);
    state.counters["sender_p99_us"] = Percentile(senderMicros, 0.99);
    state.counters["room_p50_us"] = Percentile(roomMicros, 0.50);
    state.counters["room_p99_us"] = Percentile(roomMicros, 0.99);
    for (Player* player : everyone) player->client->Disconnect();
    // Gives the disconnects a second of servicing before the process is stopped.
    ServiceUntil(everyone, [] { return false; }, std::chrono::seconds(1));
    service.Stop();
}
// The fixed count gives each of the 25 rooms 800 raises, 200 per player. With manual time,
// snapshots and the servicing of idle rooms stay out of the result.
BENCHMARK(BM_ServiceRoundTrip)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
