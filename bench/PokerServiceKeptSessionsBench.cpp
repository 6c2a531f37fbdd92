// The poker-service program as a child on loopback with 0, 20,000 and 40,000 sessions kept for
// reconnecting (clients that connected and went away): its idle CPU over 3 s, read from
// /proc/PID/stat, and the time from opening a fresh connection to being at the master, for 200
// clients one after the other (p50 and p99, microseconds). The host alone: ServiceHostBench.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "session/FrameServiceClient.h"
#include "session/WebSocketChannel.h"
#include "tests/service/PokerServiceProcess.h"

namespace {
int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Player : MultiplayerListener {
    void OnConnectedToMaster() override { atMaster = true; }
    void OnConnectionFailed(const std::string&) override { failed = true; }
    std::unique_ptr<FrameServiceClient> client;
    bool atMaster = false;
    bool failed = false;
};

std::unique_ptr<Player> Connecting(const std::string& address) {
    auto player = std::make_unique<Player>();
    player->client = std::make_unique<FrameServiceClient>(
        [address]() -> std::unique_ptr<FrameChannel> { return std::make_unique<WebSocketChannel>(address); },
        SteadyMicros);
    player->client->SetListener(player.get());
    player->client->Connect("v1");
    return player;
}

// Services until every player is at the master or one failed; false then, or after 20 s.
bool AllAtMaster(std::vector<std::unique_ptr<Player>>& players) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        bool done = true;
        for (auto& player : players) {
            player->client->Service();
            if (player->failed) return false;
            done = done && player->atMaster;
        }
        if (done) return true;
    }
    return false;
}

// User and system time of the process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void KeptSessions(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Error);
    const int kept = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PokerServiceProcess service;
        if (!service.Start({"--quiet"})) {
            state.SkipWithError(service.Error().c_str());
            return;
        }
        // Clients in small batches (few at once from one address) that connect and go away: each
        // leaves a session kept for 5 minutes.
        for (int done = 0; done < kept;) {
            std::vector<std::unique_ptr<Player>> batch;
            for (int i = 0; i < 16 && done < kept; ++i, ++done) batch.push_back(Connecting(service.Address()));
            if (!AllAtMaster(batch)) {
                state.SkipWithError("a client did not connect while filling");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the service notices the last closes
        const long before = CpuTicks(service.Pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double idleCpu = 100.0 * static_cast<double>(CpuTicks(service.Pid()) - before) /
                               static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;

        std::vector<double> connectMicros;
        for (int i = 0; i < 200; ++i) {
            const int64_t opened = SteadyMicros();
            std::vector<std::unique_ptr<Player>> one;
            one.push_back(Connecting(service.Address()));
            if (!AllAtMaster(one)) {
                state.SkipWithError("a client did not connect");
                return;
            }
            connectMicros.push_back(static_cast<double>(SteadyMicros() - opened));
        }
        state.counters["idle_cpu_percent"] = idleCpu;
        state.counters["connect_p50_us"] = Percentile(connectMicros, 0.50);
        state.counters["connect_p99_us"] = Percentile(connectMicros, 0.99);
        service.Stop();
    }
    state.counters["kept"] = kept;
}
BENCHMARK(KeptSessions)->Arg(0)->Arg(20'000)->Arg(40'000)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
