// The stand-in multiplayer service as a network server: the service host behind a WebSocket
// server, with the web back end inside it (its database in --data) or, with --backend, web remote
// calls forwarded to a back end over HTTP. The host runs on the main loop; with --threads N above 1
// the sockets and the rooms (their table logic with them) are spread over N more loops, one thread
// each.
// Prints "poker-service listening on HOST:PORT" on stdout once it listens (port 0 picks a free
// one); SIGINT or SIGTERM closes every connection with a reason and exits 0.
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>

#include "app/InProcessBackend.h"
#include "app/LedgerTableBank.h"
#include "app/LockedTableBank.h"
#include "backend/BackendDatabase.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"
#include "holdem/TableDirectory.h"
#include "service/HttpBackendGateway.h"
#include "service/MultiplayerServiceHost.h"
#include "service/ServiceLoops.h"
#include "service/WebSocketServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

void Usage(std::ostream& out) {
    out << "usage: poker-service [--listen HOST:PORT] [--backend http://HOST:PORT | --data DIR [--store-key HEX]]\n"
           "                    [--ledger FILE] [--seed N] [--allow-remote] [--max-per-address N]\n"
           "                    [--max-queued-mib N] [--threads N] [--quiet]\n"
           "  --listen           IP address and port to listen on (default 127.0.0.1:5055; port 0 picks one)\n"
           "  --backend          web back end that web remote calls are forwarded to (default: the one inside)\n"
           "  --data             folder of the back end inside (default ~/.local/share/poker-service)\n"
           "  --store-key        the desktop store's public key (64 hex digits) that receipts are checked with\n"
           "  --ledger           a web back end's database whose chip ledger the tables play from (default:\n"
           "                     the back end inside; with --backend and no --ledger no table opens)\n"
           "  --seed             the seed of the tables' cards and computer players (default: random)\n"
           "  --allow-remote     permit a listen address other than loopback\n"
           "  --max-per-address  connections from one IP address at a time (default 256)\n"
           "  --max-queued-mib   MiB waiting to be sent to all clients together (default 256)\n"
           "  --threads          loops for the sockets and rooms, each on a thread (default: the cores;\n"
           "                     1 runs everything on the main loop)\n"
           "  --quiet            log warnings and errors only\n";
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

// A whole number from 1 to `limit`, or nothing.
std::optional<size_t> ParseCount(const std::string& text, size_t limit) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    if (value == 0 || value > limit) return std::nullopt;
    return value;
}

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/poker-service";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/poker-service";
    return ".poker-service";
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

int64_t NowMicros() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    std::string listenText = "127.0.0.1:5055";
    std::string backend;
    std::string dataFolder;
    std::string storeKey;
    std::string ledgerPath;
    std::optional<uint64_t> seed;
    bool allowRemote = false;
    size_t threads = std::max(1u, std::thread::hardware_concurrency());
    WebSocketServer::Options serverOptions;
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
        } else if (arg == "--data") {
            dataFolder = value();
        } else if (arg == "--store-key") {
            storeKey = value();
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
        } else if (arg == "--max-per-address" || arg == "--max-queued-mib") {
            const std::string text = value();
            const bool perAddress = arg == "--max-per-address";
            const auto count = ParseCount(text, perAddress ? serverOptions.maxConnections : 64 * 1024);
            if (!count) {
                std::cerr << "poker-service: " << arg << " takes a whole number from 1 to "
                          << (perAddress ? serverOptions.maxConnections : 64 * 1024) << ", not \"" << text << "\"\n";
                return 2;
            }
            if (perAddress) {
                serverOptions.maxConnectionsPerAddress = *count;
            } else {
                serverOptions.maxQueuedBytesTotal = *count << 20;
            }
        } else if (arg == "--threads") {
            const std::string text = value();
            const auto count = ParseCount(text, 256);
            if (!count) {
                std::cerr << "poker-service: --threads takes a whole number from 1 to 256, not \"" << text << "\"\n";
                return 2;
            }
            threads = *count;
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
    if (!storeKey.empty() &&
        !(storeKey.size() == 64 && storeKey.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)) {
        std::cerr << "poker-service: --store-key takes 64 hex digits\n";
        return 2;
    }
    if (!backend.empty() && (!dataFolder.empty() || !storeKey.empty())) {
        std::cerr << "poker-service: --data and --store-key are for the back end inside, not with --backend\n";
        return 2;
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

    // Declared before the host, which calls into them: its gateway into the back end, its rooms, when
    // they close, into the tables to pay their stacks back; the tables play from a back end's ledger.
    std::unique_ptr<InProcessBackend> inside;
    SystemClock clock;
    std::unique_ptr<BackendDatabase> database;  // --ledger: another back end's database
    std::unique_ptr<ChipLedger> ledger;
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<LedgerTableBank> bank;
    // With threads the tables call the bank from their rooms' threads, the back end inside from the
    // main one: both go through this lock.
    std::mutex ledgerLock;
    std::unique_ptr<LockedTableBank> lockedBank;
    std::unique_ptr<holdem::TableDirectory> tables;
    // Declared before the host: its rooms live on the loops, and post to it through them.
    std::unique_ptr<ServiceLoops> loops;
    if (threads > 1) loops = std::make_unique<ServiceLoops>(threads, NowMicros);
    MultiplayerServiceHost host;
    host.SetRoomLoops(loops.get());
    HttpBackendGateway* gateway = nullptr;
    if (!backend.empty()) {
        auto http = std::make_unique<HttpBackendGateway>(backend);
        gateway = http.get();
        host.SetBackendGateway(std::move(http));
    } else {
        BackendService::Settings settings;
        settings.StorePublicKey = storeKey;
        const std::string folder = dataFolder.empty() ? DefaultDataFolder() : dataFolder;
        if (const auto failed =
                InProcessBackend::Start(host, folder, std::move(settings), inside, loops ? &ledgerLock : nullptr)) {
            std::cerr << "poker-service: the back end cannot start: " << *failed << "\n";
            return 1;
        }
    }
    ChipLedger* tableLedger = inside ? &inside->Service().Ledger() : nullptr;
    Accounts* tableAccounts = inside ? &inside->Service().AccountStore() : nullptr;
    if (!ledgerPath.empty()) {
        BackendDatabase::Opened opened = BackendDatabase::Open(ledgerPath, clock);
        if (!opened) {
            std::cerr << "poker-service: the ledger " << ledgerPath << " does not open: " << opened.Error() << "\n";
            return 1;
        }
        database = std::move(opened.Value());
        ledger = std::make_unique<ChipLedger>(*database, clock);
        accounts = std::make_unique<Accounts>(*database, *ledger, clock);
        tableLedger = ledger.get();
        tableAccounts = accounts.get();
    }
    if (tableLedger) {
        bank = std::make_unique<LedgerTableBank>(*tableLedger);
        holdem::TableBank* tableBank = bank.get();
        if (loops) {
            lockedBank = std::make_unique<LockedTableBank>(*bank, ledgerLock);
            tableBank = lockedBank.get();
        }
        tables = std::make_unique<holdem::TableDirectory>(
            *tableBank, LedgerTableBank::TableSettings(*tableAccounts, *tableLedger, seed));
        host.RegisterPlugin(holdem::TableDirectory::PluginName, tables->Factory());
    } else {
        Log::Warning("poker-service: with --backend and no --ledger, rooms asking for the table plug-in are refused");
    }
    if (loops) loops->Start();
    std::unique_ptr<WebSocketServer> serverHolder = loops ? std::make_unique<WebSocketServer>(host, serverOptions, *loops)
                                                          : std::make_unique<WebSocketServer>(host, serverOptions);
    WebSocketServer& server = *serverHolder;
    if (!server.Listen(listen.host, listen.port)) return 1;
    const bool ipv6 = listen.host.find(':') != std::string::npos;
    std::cout << "poker-service listening on " << (ipv6 ? "[" + listen.host + "]" : listen.host) << ":"
              << server.Port() << std::endl;
    Log::Info("poker-service: listening", backend.empty() ? ", back end inside" : ", back end " + backend, ", ",
              threads, threads > 1 ? " threads" : " thread");

    // Waits on the sockets until the host's next time-out; 1 ms while back-end calls are out,
    // which are polled on the tick; and half a second at most, to see a stop signal.
    auto step = [&] {
        int64_t waitMicros = gateway && gateway->InFlight() > 0 ? 1'000 : 500'000;
        if (const std::optional<int64_t> next = host.NextTickMicros()) {
            waitMicros = std::clamp<int64_t>(*next - NowMicros(), 0, waitMicros);
        }
        server.Wait(std::chrono::milliseconds((waitMicros + 999) / 1'000));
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
