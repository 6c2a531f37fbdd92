// The web back end over HTTP as poker-service --backend reaches it: 200 signed-in players of one
// service host each with one "getuserdatanew" out at a time, all sent at once each round,
// forwarded by HttpBackendGateway (with the service key, over its pool of kept connections; the
// argument) to BackendHttpServer on loopback. Reports
// the calls per second and the latency of a call from the player's send to its answer (p50, p99),
// over a bounded number of rounds. Everything runs on this thread, as on the service's main loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/EmbeddedService.h"
#include "backend/BackendService.h"
#include "backend/BackendWebServer.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"
#include "net/WebRpcConstants.h"
#include "service/HttpBackendGateway.h"
#include "session/JsonUtils.h"
#include "tests/support/ScopedTempDir.h"

namespace {
using Map = std::map<std::string, std::string>;
// Given to both the web server's handler and the gateway, so the two ends hold the same key.
constexpr const char* kServiceKey = "bench-service-key-0123456789";

// Monotonic, so a change of the wall clock cannot bend a latency. EmbeddedService gets the same
// function as its clock.
int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sign-in fields of a guest. Only DeviceId differs between players, which is what tells the 200
// guests apart.
Map GuestMap(const std::string& deviceId) {
    return {{"Name", "Guest"},      {"IsGuest", "1"},        {"Email", ""},      {"Pic", ""},
            {"DeviceId", deviceId}, {"DeviceType", "Linux"}, {"FacebookId", ""}, {"DeviceToken", ""}};
}

// One signed-in client and what it last heard. Each answer overwrites the text and the arrival
// time before it, so a round has to be evaluated before the next one is sent.
struct Player : MultiplayerListener {
    void OnConnectedToMaster() override { atMaster = true; }
    void OnWebRpcResponse(const std::string&, const std::string& text) override {
        answer = text;
        ++answers;
        answeredAt = SteadyMicros();
    }
    FrameServiceClient* client = nullptr;
    bool atMaster = false;
    std::string answer;
    // Counts from the start of the run and is never reset: the sign-in is answer 1, the first
    // round's call answer 2. The waits below compare it with such a running total.
    int answers = 0;
    int64_t sentAt = 0;
    int64_t answeredAt = 0;
    Map userData;
};

void BM_CallsOverHttpWith200Players(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Error);
    const int count = 200;
    // Declared before the back end and so destroyed after it, as the database, the outbox and the
    // pictures all have their paths in this folder.
    ScopedTempDir dir;
    SystemClock clock;
    BackendService::Settings settings;
    settings.PasswordCost = PasswordHasher::Cost::Minimum;
    settings.OutboxFolder = dir.File("outbox");
    BackendService::Opened opened = BackendService::Open(dir.File("backend.db"), settings, clock);
    if (!opened) {
        state.SkipWithError("the back end did not open");
        return;
    }
    std::unique_ptr<BackendService> backend = std::move(opened.Value());
    BackendWebServer::Settings webSettings;
    webSettings.Handler.PictureFolder = dir.File("pictures");
    webSettings.Handler.ServiceKey = kServiceKey;
    // Port 0 lets the system pick a free port, so runs do not collide. The gateway learns the real
    // one through BaseAddress().
    BackendWebServer::Started started = BackendWebServer::Start(*backend, webSettings, "127.0.0.1", 0);
    if (!started) {
        state.SkipWithError("the back end did not listen");
        return;
    }
    BackendWebServer& web = *started.Value();

    EmbeddedService service(MultiplayerServiceHost::Settings(), FrameServiceClient::Settings(), SteadyMicros);
    HttpBackendGateway::Options gatewayOptions;
    gatewayOptions.serviceKey = kServiceKey;
    gatewayOptions.maxConnections = static_cast<size_t>(state.range(0));
    service.Host().SetBackendGateway(std::make_unique<HttpBackendGateway>(web.BaseAddress(), gatewayOptions));

    // Owns the clients of players 1 to 199; player 0 uses the client that EmbeddedService already
    // has.
    std::vector<std::unique_ptr<FrameServiceClient>> others;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < count; ++i) {
        auto player = std::make_unique<Player>();
        if (i == 0) {
            player->client = &service.Client();
        } else {
            others.push_back(service.NewClient(FrameServiceClient::Settings()));
            player->client = others.back().get();
        }
        player->client->SetListener(player.get());
        player->client->Connect("v1");
        players.push_back(std::move(player));
    }
    // One turn of everything on this thread: the web server, the service host, then the clients.
    // Nothing here moves unless it is pumped, so any wait has to go through this and must not
    // block.
    const auto pump = [&] {
        web.Poll();
        service.Poll();
        for (auto& other : others) other->Service();
    };
    // Pumps until the condition holds or 30 s have passed. The condition is asked once more at the
    // end, so one met by the very last turn still counts as a success.
    const auto pumpUntil = [&](auto done) {
        const int64_t giveUp = SteadyMicros() + 30'000'000;
        while (!done() && SteadyMicros() < giveUp) pump();
        return done();
    };
    // Makes a condition for pumpUntil: true once every player has at least the expected total of
    // answers. The total is captured by value because the returned lambda outlives this call's
    // parameter.
    const auto allAnswered = [&](int expected) {
        return [&, expected] {
            for (auto& player : players) {
                if (player->answers < expected) return false;
            }
            return true;
        };
    };
    if (!pumpUntil([&] { return std::all_of(players.begin(), players.end(), [](auto& p) { return p->atMaster; }); })) {
        state.SkipWithError("the players did not connect");
        return;
    }
    for (int i = 0; i < count; ++i) {
        players[static_cast<size_t>(i)]->client->WebRpc(WebRpcConstants::CREATE_PROFILE,
                                                        GuestMap("device-" + std::to_string(i)));
    }
    if (!pumpUntil(allAnswered(1))) {
        state.SkipWithError("the sign-ins were not answered");
        return;
    }
    // Keeps each player's own id and session key as the fields of its later calls. They are built
    // once here, so the timed rounds only send them.
    for (auto& player : players) {
        const auto user = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(player->answer, true);
        if (!user || !user->UserId) {
            state.SkipWithError("a sign-in failed");
            return;
        }
        player->userData = {{"UserId", *user->UserId}, {"AppVersion", "1.0.0"}, {"SessionKey", *user->SessionKey}};
    }

    std::vector<int64_t> latencies;
    int64_t busyMicros = 0;
    // Starts at 1 for the sign-in already answered. The loop raises it before sending, so the
    // first round waits for a total of 2 and the 25th for 26.
    int round = 1;
    for (auto _ : state) {
        ++round;
        const int64_t start = SteadyMicros();
        for (auto& player : players) {
            // Taken per player, not per round: a call's latency starts at its own send and
            // includes the time it queues behind the other players' calls.
            player->sentAt = SteadyMicros();
            player->client->WebRpc(WebRpcConstants::GET_USER_DATA, player->userData);
        }
        if (!pumpUntil(allAnswered(round))) {
            state.SkipWithError("a round was not answered in 30 s");
            return;
        }
        // Covers the first send to the last answer of the round. Collecting the latencies comes
        // after it and stays out of calls_per_s.
        busyMicros += SteadyMicros() - start;
        for (auto& player : players) latencies.push_back(player->answeredAt - player->sentAt);
    }
    // A refusal is an answer too and would be counted as a quick call, so the last answer of the
    // first player must show that the session key was accepted.
    if (players.front()->answer.find("\"IsSessionKey\":\"1\"") == std::string::npos) {
        state.SkipWithError("the user data was refused");
        return;
    }
    // The percentiles below index into this list by rank, so it has to be in ascending order.
    std::sort(latencies.begin(), latencies.end());
    // Takes the sample at the rank rounded down, in milliseconds. With 5000 latencies p99 is index
    // 4949 (0.99 * 4999 = 4949.01), p50 is index 2499, and 1.0 gives the last, the slowest call.
    const auto percentile = [&](double p) {
        return static_cast<double>(latencies[static_cast<size_t>(p * static_cast<double>(latencies.size() - 1))]) /
               1000.0;
    };
    state.counters["calls_per_s"] = static_cast<double>(latencies.size()) / (static_cast<double>(busyMicros) / 1e6);
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = percentile(1.0);
    state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
}
// 25 rounds of 200 calls: 5000 calls, bounded; over the gateway's 16 kept connections (its
// default), and over 4 and 64.
BENCHMARK(BM_CallsOverHttpWith200Players)->Arg(16)->Arg(4)->Arg(64)->Iterations(25)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
