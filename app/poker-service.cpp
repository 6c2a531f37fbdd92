// The stand-in multiplayer service as a network server: the service host behind a WebSocket
// server, with web remote calls forwarded to the back end over HTTP, all on one main loop.
// Prints "poker-service listening on HOST:PORT" on stdout once it listens (port 0 picks a free
// one); SIGINT or SIGTERM closes every connection with a reason and exits 0.
#include <arpa/inet.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/LedgerTableBank.h"
#include "backend/BackendDatabase.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"
#include "holdem/TableDirectory.h"
#include "service/HttpBackendGateway.h"
#include "service/MultiplayerServiceHost.h"
#include "service/WebSocketServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

void Usage(std::ostream& out) {
    out << "usage: poker-service [--listen HOST:PORT] [--backend http://HOST:PORT] [--ledger FILE] [--seed N]\n"
           "                     [--allow-remote] [--quiet]\n"
           "  --listen        IP address and port to listen on (default 127.0.0.1:5055; port 0 picks one)\n"
           "  --backend       web back end that web remote calls are forwarded to\n"
           "  --ledger        the web back end's database, whose chip ledger the tables play from;\n"
           "                  without it no table (room plug-in \"TexasHoldem\") opens\n"
           "  --seed          the seed of the tables' cards and computer players (default: random)\n"
           "  --allow-remote  permit a listen address other than loopback\n"
           "  --quiet         log warnings and errors only\n";
}

struct ListenAddress {
    std::string host;
    uint16_t port = 0;
};

// "HOST:PORT" or "[IPv6]:PORT"; "localhost" means 127.0.0.1.
bool ParseListen(const std::string& text, ListenAddress& out) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || text.size() - colon - 1 > 5) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost") host = "127.0.0.1";
    unsigned port = 0;
    for (char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (host.empty() || port > 65535) return false;
    out.host = host;
    out.port = static_cast<uint16_t>(port);
    return true;
}

bool IsLoopback(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool ParseSeed(const std::string& text, uint64_t& seed) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    seed = value;
    return true;
}

// The computer players keep this many chips of each kind in their account.
constexpr int64_t HouseChips = 100'000'000;

int64_t NowMicros() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    std::string listenText = "127.0.0.1:5055";
    std::string backend;
    std::string ledgerPath;
    std::optional<uint64_t> seed;
    bool allowRemote = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "poker-service: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--listen") {
            listenText = value();
        } else if (arg == "--backend") {
            backend = value();
        } else if (arg == "--ledger") {
            ledgerPath = value();
        } else if (arg == "--seed") {
            const std::string text = value();
            uint64_t parsed = 0;
            if (!ParseSeed(text, parsed)) {
                std::cerr << "poker-service: --seed takes a whole number, not \"" << text << "\"\n";
                return 2;
            }
            seed = parsed;
        } else if (arg == "--allow-remote") {
            allowRemote = true;
        } else if (arg == "--quiet") {
            Log::SetMinimumLevel(LogLevel::Warning);
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else {
            std::cerr << "poker-service: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
    }
    ListenAddress listen;
    if (!ParseListen(listenText, listen)) {
        std::cerr << "poker-service: --listen takes HOST:PORT, not \"" << listenText << "\"\n";
        return 2;
    }
    if (!IsLoopback(listen.host) && !allowRemote) {
        std::cerr << "poker-service: refusing to listen on " << listen.host
                  << ", which other machines can reach; add --allow-remote to mean it\n";
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // The ledger and the tables outlive the host, whose rooms pay their stacks back when they close.
    SystemClock clock;
    std::unique_ptr<BackendDatabase> database;
    std::unique_ptr<ChipLedger> ledger;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<LedgerTableBank> bank;
    std::unique_ptr<holdem::TableDirectory> tables;
    if (!ledgerPath.empty()) {
        BackendDatabase::Opened opened = BackendDatabase::Open(ledgerPath, clock);
        if (!opened) {
            std::cerr << "poker-service: the ledger " << ledgerPath << " does not open: " << opened.Error() << "\n";
            return 1;
        }
        database = std::move(opened.Value());
        ledger = std::make_unique<ChipLedger>(*database, clock);
        accounts = std::make_unique<Accounts>(*database, *ledger, clock);
        bank = std::make_unique<LedgerTableBank>(*ledger);
        holdem::TexasHoldemSettings settings;
        settings.Seed = seed ? *seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
        settings.BotAccount =
            LedgerTableBank::HouseAccount(*accounts, *ledger, Decimal(HouseChips)).value_or(std::string());
        tables = std::make_unique<holdem::TableDirectory>(*bank, std::move(settings));
    }

    MultiplayerServiceHost host;
    if (tables) {
        host.RegisterPlugin(holdem::TableDirectory::PluginName, tables->Factory());
    } else {
        Log::Warning("poker-service: no --ledger, so rooms asking for the table plug-in are refused");
    }
    HttpBackendGateway* gateway = nullptr;
    if (!backend.empty()) {
        auto http = std::make_unique<HttpBackendGateway>(backend);
        gateway = http.get();
        host.SetBackendGateway(std::move(http));
    }
    WebSocketServer server(host);
    if (!server.Listen(listen.host, listen.port)) return 1;
    const bool ipv6 = listen.host.find(':') != std::string::npos;
    std::cout << "poker-service listening on " << (ipv6 ? "[" + listen.host + "]" : listen.host) << ":"
              << server.Port() << std::endl;
    Log::Info("poker-service: listening", backend.empty() ? ", no back end" : ", back end " + backend);

    // Waits on the sockets; shorter while back-end calls are out, which are polled on the tick.
    auto step = [&] {
        const bool calling = gateway && gateway->InFlight() > 0;
        server.Wait(std::chrono::milliseconds(calling ? 1 : 10));
        host.Tick(NowMicros());
    };
    while (!stopRequested) step();

    Log::Info("poker-service: stopping, closing ", server.ConnectionCount(), " connections");
    server.CloseAll("service stopping");
    const int64_t giveUp = NowMicros() + 2'000'000;
    while (server.ConnectionCount() > 0 && NowMicros() < giveUp) step();
    Log::Info("poker-service: stopped");
    return 0;
}
