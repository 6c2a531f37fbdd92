// The service host with many sessions kept for reconnecting (players whose connection is gone):
// one idle tick, and one fresh connect, at 0, 20,000 and 40,000 kept sessions. The network server
// ticks every 10 ms when idle, so a tick of T µs costs T % of a core.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "service/MultiplayerServiceHost.h"

namespace {
class NullConnection : public ServiceConnection {
public:
    void Send(SharedFrame) override {}
    void Close(const std::string&) override {}
    std::string PeerName() const override { return "bench"; }
};

const std::string& ConnectText() {
    static const std::string text = R"({"kind":"connect","id":1,"appId":"poker","gameVersion":"v1"})";
    return text;
}

// A host holding `kept` sessions whose connections closed; they are kept far longer than a run.
struct KeptSessions {
    explicit KeptSessions(int kept) : host(BenchSettings()) {
        host.Tick(now);
        for (int i = 0; i < kept; ++i) {
            const ConnectionId id = host.Accept(connection);
            host.OnFrame(id, ConnectText());
            host.OnClosed(id, "gone");
        }
    }

    static MultiplayerServiceHost::Settings BenchSettings() {
        MultiplayerServiceHost::Settings settings;
        settings.SessionKeepMicros = int64_t{1} << 50;
        settings.MaxConnectedPlayers = 1'000'000;
        return settings;
    }

    MultiplayerServiceHost host;
    NullConnection connection;
    int64_t now = 1'000'000;
};

// Built once per case and size: filling the host is not what is measured.
KeptSessions& Host(const std::string& benchCase, int kept) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<KeptSessions>> hosts;
    auto& entry = hosts[{benchCase, kept}];
    if (!entry) {
        Log::SetMinimumLevel(LogLevel::Warning);
        entry = std::make_unique<KeptSessions>(kept);
    }
    return *entry;
}

void IdleTick(benchmark::State& state) {
    KeptSessions& kept = Host("tick", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kept.now += 10'000;
        kept.host.Tick(kept.now);
    }
    state.counters["kept"] = static_cast<double>(state.range(0));
}
BENCHMARK(IdleTick)->Arg(0)->Arg(20'000)->Arg(40'000)->Unit(benchmark::kMicrosecond);

// Each connect adds a connected player; a fixed count keeps the figures comparable.
void FreshConnect(benchmark::State& state) {
    KeptSessions& kept = Host("connect", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ConnectionId id = kept.host.Accept(kept.connection);
        kept.host.OnFrame(id, ConnectText());
    }
    state.counters["kept"] = static_cast<double>(state.range(0));
}
BENCHMARK(FreshConnect)->Arg(0)->Arg(20'000)->Arg(40'000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
