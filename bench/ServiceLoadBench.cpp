// The poker-service program under load, as a child process on loopback: 1,000 clients in rooms of
// nine (rooms without a plug-in, so the service relays), each raising a small event to its whole
// room ten times a second: 90,000 deliveries a second. The clients are lean WebSocket connections
// (net/WebSocketConnection) on four threads of this process; an event carries the steady clock at
// its sending, so each delivery's delay is read where it lands. One run per service thread count
// (--threads 1, 2, 4, 8): a second of warm-up, three measured, then the queues drain (until nothing
// more comes for half a second, 8 s at most). Reports the
// deliveries a second, p50 and p99 of the delivery delay, the deliveries lost (expected from the
// events sent in the measured seconds, counted after the drain) and the service's CPU.
//
// With --benchmark_min_time under 1 s (the release check's smoke run) it runs 90 clients at two
// service threads for half a second: a check that the program works, not a measurement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"
#include "net/WebSocketConnection.h"
#include "tests/service/PokerServiceProcess.h"

namespace {
namespace asio = boost::asio;

struct LoadShape {
    int clients = 1000;
    int clientThreads = 4;
    double warmUpSeconds = 1;
    double measuredSeconds = 3;
};
LoadShape shape;
bool shortMode = false;

constexpr int kRoomSize = 9;
constexpr int kEventsPerSecond = 10;
constexpr auto kStep = std::chrono::milliseconds(10);

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The service's user and system CPU time so far, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The shared phases of a run, by the steady clock.
struct Run {
    std::atomic<int> joined{0};
    std::atomic<int> failed{0};
    std::atomic<int64_t> raiseFrom{0};  // 0: not yet
    int64_t measureFrom = 0;
    int64_t measureTo = 0;
    std::atomic<bool> stopRaising{false};
};

struct Client {
    std::shared_ptr<WebSocketConnection> connection;
    int index = 0;
    int roomSize = kRoomSize;
    bool inRoom = false;
};

// One thread of clients: its own I/O context, a timer that makes its clients raise in turn.
class ClientThread {
public:
    ClientThread(Run& run, uint16_t port, std::vector<int> indexes) : run_(run), port_(port), indexes_(std::move(indexes)) {}

    void Start() {
        thread_ = std::thread([this] { Body(); });
    }
    void Stop() {
        // Whatever the connections still wait for, the thread's loop ends here.
        asio::post(io_, [this] {
            timer_.cancel();
            for (auto& client : clients_) client->connection->Abandon();
            io_.stop();
        });
        if (thread_.joinable()) thread_.join();
    }

    std::vector<double> delaysMicros;  // of deliveries whose event was sent in the measured seconds
    int64_t receivedInWindow = 0;      // deliveries that arrived in the measured seconds
    std::atomic<int64_t> measuredDelivered{0};
    int64_t measuredExpected = 0;

private:
    void Body() {
        for (const int index : indexes_) Open(index);
        timer_.expires_after(kStep);
        Tick();
        io_.run();
    }

    void Open(int index) {
        auto client = std::make_shared<Client>();
        client->index = index;
        const int room = index / kRoomSize;
        client->roomSize = std::min(kRoomSize, shape.clients - room * kRoomSize);
        WebSocketConnection::Options options;
        options.role = WebSocketConnection::Role::Client;
        options.component = "ServiceLoadBench";
        options.peer = "poker-service";
        options.product = "ServiceLoadBench";
        options.maxIncomingFrameBytes = ServiceFrameCodec::MaxServerFrameBytes;
        WebSocketConnection::Handlers handlers;
        Client* raw = client.get();
        handlers.opened = [this, raw] {
            ConnectFrame connect;
            connect.id = 1;
            connect.appId = "poker";
            connect.gameVersion = "v1";
            raw->connection->Send(MakeSharedFrame(ServiceFrameCodec::Encode(connect)));
        };
        handlers.frame = [this, raw](std::string_view frame) { OnFrame(*raw, frame); };
        handlers.ended = [this, raw](const std::string&, bool) {
            if (!raw->inRoom) ++run_.failed;
        };
        client->connection = WebSocketConnection::Connect(io_, nullptr, {"127.0.0.1", port_, "/"}, std::move(options),
                                                          std::move(handlers));
        clients_.push_back(std::move(client));
    }

    static bool IsKind(std::string_view frame, std::string_view kind) {
        constexpr std::string_view prefix = R"({"kind":")";
        return frame.size() > prefix.size() + kind.size() && frame.substr(0, prefix.size()) == prefix &&
               frame.substr(prefix.size(), kind.size()) == kind && frame[prefix.size() + kind.size()] == '"';
    }

    void OnFrame(Client& client, std::string_view frame) {
        if (IsKind(frame, "event")) return OnEvent(frame);
        if (IsKind(frame, "connectedToMaster")) {
            JoinOrCreateRoomFrame join;
            join.id = 2;
            join.roomName = "load-" + std::to_string(client.index / kRoomSize);
            join.options.maxPlayers = kRoomSize;
            client.connection->Send(MakeSharedFrame(ServiceFrameCodec::Encode(join)));
        } else if (IsKind(frame, "joinedRoom")) {
            client.inRoom = true;
            ++run_.joined;
        } else if (IsKind(frame, "joinRoomFailed") || IsKind(frame, "createRoomFailed") ||
                   IsKind(frame, "connectionFailed")) {
            ++run_.failed;
        }
    }

    void OnEvent(std::string_view frame) {
        const int64_t now = SteadyNanos();
        constexpr std::string_view key = R"("content":)";
        const size_t at = frame.find(key);
        if (at == std::string_view::npos) return;
        const int64_t sent = std::strtoll(frame.data() + at + key.size(), nullptr, 10);
        if (now >= run_.measureFrom && now < run_.measureTo) ++receivedInWindow;
        if (sent >= run_.measureFrom && sent < run_.measureTo) {
            ++measuredDelivered;
            delaysMicros.push_back(static_cast<double>(now - sent) / 1000.0);
        }
    }

    // Every 10 ms the clients whose turn it is raise their event: each once in ten steps.
    void Tick() {
        timer_.async_wait([this](const boost::system::error_code& error) {
            if (error) return;
            if (run_.raiseFrom.load() != 0 && !run_.stopRaising.load()) {
                const int turn = step_++ % (1000 / kEventsPerSecond / static_cast<int>(kStep.count()));
                for (auto& client : clients_) {
                    if (client->inRoom && client->index % 10 == turn) Raise(*client);
                }
            }
            // From the last expiry, so that the rate does not drift with the time a step takes.
            timer_.expires_at(timer_.expiry() + kStep);
            Tick();
        });
    }

    void Raise(Client& client) {
        const int64_t now = SteadyNanos();
        RaiseEventFrame raise;
        raise.code = 8;
        raise.content = JsonValue::FromInt64(now);
        raise.receivers = "All";
        client.connection->Send(MakeSharedFrame(ServiceFrameCodec::Encode(raise)));
        if (now >= run_.measureFrom && now < run_.measureTo) measuredExpected += client.roomSize;
    }

    Run& run_;
    uint16_t port_;
    std::vector<int> indexes_;
    asio::io_context io_{1};
    asio::steady_timer timer_{io_};
    std::vector<std::shared_ptr<Client>> clients_;
    int step_ = 0;
    std::thread thread_;
};

double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

void BM_ServiceLoad(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Error);
    const int serviceThreads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PokerServiceProcess service;
        if (!service.Start({"--quiet", "--threads", std::to_string(serviceThreads), "--max-per-address",
                            std::to_string(shape.clients + 10)})) {
            state.SkipWithError(service.Error().c_str());
            return;
        }
        Run run;
        std::vector<std::unique_ptr<ClientThread>> threads;
        for (int t = 0; t < shape.clientThreads; ++t) {
            std::vector<int> indexes;
            for (int i = t; i < shape.clients; i += shape.clientThreads) indexes.push_back(i);
            threads.push_back(std::make_unique<ClientThread>(run, service.Port(), std::move(indexes)));
        }
        for (auto& thread : threads) thread->Start();
        const auto joinLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (run.joined.load() + run.failed.load() < shape.clients && std::chrono::steady_clock::now() < joinLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (run.joined.load() < shape.clients) {
            for (auto& thread : threads) thread->Stop();
            state.SkipWithError(("only " + std::to_string(run.joined.load()) + " clients got into their rooms").c_str());
            return;
        }
        const int64_t start = SteadyNanos();
        run.measureFrom = start + static_cast<int64_t>(shape.warmUpSeconds * 1e9);
        run.measureTo = run.measureFrom + static_cast<int64_t>(shape.measuredSeconds * 1e9);
        run.raiseFrom.store(start);
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(run.measureFrom)));
        const double cpuBefore = ProcessCpuSeconds(service.Pid());
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(run.measureTo)));
        const double cpuAfter = ProcessCpuSeconds(service.Pid());
        run.stopRaising.store(true);
        // The queues drain: what was sent in the measured seconds arrives, or counts as lost once
        // nothing more has come for half a second.
        const auto drainLimit = std::chrono::steady_clock::now() + std::chrono::seconds(shortMode ? 2 : 8);
        int64_t seen = -1;
        while (std::chrono::steady_clock::now() < drainLimit) {
            int64_t now = 0;
            for (auto& thread : threads) now += thread->measuredDelivered.load();
            if (now == seen) break;
            seen = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        for (auto& thread : threads) thread->Stop();

        std::vector<double> delays;
        int64_t received = 0, delivered = 0, expected = 0;
        for (auto& thread : threads) {
            delays.insert(delays.end(), thread->delaysMicros.begin(), thread->delaysMicros.end());
            received += thread->receivedInWindow;
            delivered += thread->measuredDelivered;
            expected += thread->measuredExpected;
        }
        state.SetIterationTime(shape.measuredSeconds);
        state.counters["deliveries_per_s"] = static_cast<double>(received) / shape.measuredSeconds;
        state.counters["p50_ms"] = Percentile(delays, 0.50) / 1000.0;
        state.counters["p99_ms"] = Percentile(delays, 0.99) / 1000.0;
        state.counters["lost"] = static_cast<double>(expected - delivered);
        state.counters["service_cpu_pct"] = 100.0 * (cpuAfter - cpuBefore) / shape.measuredSeconds;
        if (expected != delivered) {
            state.SkipWithError((std::to_string(expected - delivered) + " of " + std::to_string(expected) +
                                 " deliveries lost")
                                    .c_str());
        }
        service.Stop();
    }
}

bool SmokeRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        constexpr std::string_view flag = "--benchmark_min_time=";
        const std::string_view arg = argv[i];
        if (arg.substr(0, flag.size()) == flag && std::atof(argv[i] + flag.size()) < 1.0) return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    shortMode = SmokeRun(argc, argv);
    auto* bench = benchmark::RegisterBenchmark("BM_ServiceLoad", BM_ServiceLoad);
    bench->ArgName("threads")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    if (shortMode) {
        shape = LoadShape{90, 2, 0.2, 0.5};
        bench->Arg(2);
    } else {
        for (const int threads : {1, 2, 4, 8}) bench->Arg(threads);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
