// The stand-in multiplayer service as a network server: the service host behind a WebSocket
// server, with the web back end inside it (its database in --data, its HTTP end points on --web)
// or, with --backend, web remote calls and the tables' chip moves forwarded to a back end over
// HTTP with the service key. The host runs on the main loop; with --threads N above 1 the sockets
// and the rooms (their table logic with them) are spread over N more loops, one thread each.
// Prints "poker-service listening on HOST:PORT" on stdout once it listens (port 0 picks a free
// one), and "poker-service back end on http://HOST:PORT" for the one inside; SIGINT or SIGTERM
// closes every connection with a reason and exits 0.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/HttpTableBank.h"
#include "app/InProcessBackend.h"
#include "app/LedgerTableBank.h"
#include "app/ListenAddress.h"
#include "app/LockedTableBank.h"
#include "app/ServiceKeySetting.h"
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
    out << "usage: poker-service [--listen HOST:PORT]\n"
           "                    [--backend http://HOST:PORT [--service-key-file FILE] |\n"
           "                     --data DIR [--store-key HEX] [--web HOST:PORT] [--public-address URL]]\n"
           "                    [--seed N] [--allow-remote] [--max-per-address N] [--max-queued-mib N]\n"
           "                    [--threads N] [--quiet]\n"
           "  --listen           IP address and port to listen on (default 127.0.0.1:5055; port 0 picks one)\n"
           "  --backend          web back end (poker-backend) that web remote calls and the tables' chip moves\n"
           "                     go to (default: the one inside)\n"
           "  --service-key-file a file whose first line is the key the back end knows this service by\n"
           "                     (default: the environment's POKER_SERVICE_KEY); without one, no table opens\n"
           "  --data             folder of the back end inside (default ~/.local/share/poker-service)\n"
           "  --store-key        the desktop store's public key (64 hex digits) that receipts are checked with\n"
           "  --web              IP address and port of the back end inside's HTTP end points (default\n"
           "                     127.0.0.1:0, a free port)\n"
           "  --public-address   the address players reach those end points at (default: the --web one)\n"
           "  --seed             the seed of the tables' cards and computer players (default: random)\n"
           "  --allow-remote     permit a listen address other than loopback\n"
           "  --max-per-address  connections from one IP address at a time (default 256)\n"
           "  --max-queued-mib   MiB waiting to be sent to all clients together (default 256)\n"
           "  --threads          loops for the sockets and rooms, each on a thread (default: the cores;\n"
           "                     1 runs everything on the main loop)\n"
           "  --quiet            log warnings and errors only\n";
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
    std::string serviceKeyFile;
    std::string webText;
    std::string publicAddress;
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
        } else if (arg == "--service-key-file") {
            serviceKeyFile = value();
        } else if (arg == "--web") {
            webText = value();
        } else if (arg == "--public-address") {
            publicAddress = value();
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
    if (!backend.empty() && (!dataFolder.empty() || !storeKey.empty() || !webText.empty() || !publicAddress.empty())) {
        std::cerr << "poker-service: --data, --store-key, --web and --public-address are for the back end inside, "
                     "not with --backend\n";
        return 2;
    }
    if (backend.empty() && !serviceKeyFile.empty()) {
        std::cerr << "poker-service: --service-key-file is for an outside back end (--backend)\n";
        return 2;
    }
    std::string keyError;
    const std::optional<std::string> serviceKey = backend.empty() ? std::optional<std::string>("")
                                                                  : ServiceKeySetting::Read(serviceKeyFile, keyError);
    if (!serviceKey) {
        std::cerr << "poker-service: " << keyError << "\n";
        return 2;
    }
    if (!publicAddress.empty() && publicAddress.rfind("http://", 0) != 0 && publicAddress.rfind("https://", 0) != 0) {
        std::cerr << "poker-service: --public-address takes http://... or https://...\n";
        return 2;
    }
    ListenAddress web{"127.0.0.1", 0};
    if (!webText.empty() && !ListenAddress::Parse(webText, web)) {
        std::cerr << "poker-service: --web takes HOST:PORT, not \"" << webText << "\"\n";
        return 2;
    }
    if (!ListenAddress::IsLoopback(web.host) && !allowRemote) {
        std::cerr << "poker-service: refusing to serve the back end on " << web.host
                  << ", which other machines can reach; add --allow-remote to mean it\n";
        return 2;
    }
    ListenAddress listen;
    if (!ListenAddress::Parse(listenText, listen)) {
        std::cerr << "poker-service: --listen takes HOST:PORT, not \"" << listenText << "\"\n";
        return 2;
    }
    if (!ListenAddress::IsLoopback(listen.host) && !allowRemote) {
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
    std::unique_ptr<holdem::TableBank> bank;
    // With threads the tables call the bank from their rooms' threads, the back end inside (its
    // calls and HTTP requests) from the main one: all go through this lock.
    std::mutex ledgerLock;
    std::unique_ptr<LockedTableBank> lockedBank;
    std::unique_ptr<holdem::TableDirectory> tables;
    // Declared before the host: its rooms live on the loops, and post to it through them.
    std::unique_ptr<ServiceLoops> loops;
    if (threads > 1) loops = std::make_unique<ServiceLoops>(threads, NowMicros);
    MultiplayerServiceHost host;
    host.SetRoomLoops(loops.get());
    // The bank the tables play from, behind the lock when they run on several threads.
    auto tableBank = [&]() -> holdem::TableBank& {
        if (!loops) return *bank;
        lockedBank = std::make_unique<LockedTableBank>(*bank, ledgerLock);
        return *lockedBank;
    };
    HttpBackendGateway* gateway = nullptr;
    if (!backend.empty()) {
        HttpBackendGateway::Options gatewayOptions;
        gatewayOptions.serviceKey = *serviceKey;
        auto http = std::make_unique<HttpBackendGateway>(backend, gatewayOptions);
        gateway = http.get();
        host.SetBackendGateway(std::move(http));
        if (serviceKey->empty()) {
            Log::Warning("poker-service: no service key (--service-key-file or ", ServiceKeySetting::EnvironmentName,
                         "): the back end refuses the calls, and rooms asking for the table plug-in are refused");
        } else {
            auto httpBank = std::make_unique<HttpTableBank>(backend, *serviceKey);
            holdem::TexasHoldemSettings settings = httpBank->TableSettings(seed);
            bank = std::move(httpBank);
            tables = std::make_unique<holdem::TableDirectory>(tableBank(), std::move(settings));
        }
    } else {
        BackendService::Settings settings;
        settings.StorePublicKey = storeKey;
        const std::string folder = dataFolder.empty() ? DefaultDataFolder() : dataFolder;
        if (const auto failed =
                InProcessBackend::Start(host, folder, std::move(settings), inside, loops ? &ledgerLock : nullptr)) {
            std::cerr << "poker-service: the back end cannot start: " << *failed << "\n";
            return 1;
        }
        BackendService& service = inside->Service();
        bank = std::make_unique<LedgerTableBank>(service.Ledger());
        tables = std::make_unique<holdem::TableDirectory>(
            tableBank(), LedgerTableBank::TableSettings(service.AccountStore(), service.Ledger(), seed));
    }
    if (tables) host.RegisterPlugin(holdem::TableDirectory::PluginName, tables->Factory());
    if (loops) loops->Start();
    std::unique_ptr<WebSocketServer> serverHolder = loops ? std::make_unique<WebSocketServer>(host, serverOptions, *loops)
                                                          : std::make_unique<WebSocketServer>(host, serverOptions);
    WebSocketServer& server = *serverHolder;
    // The back end inside serves HTTP on the server's I/O context, so one wait serves both; it stops
    // before the server goes.
    struct StopServing {
        InProcessBackend* backend;
        ~StopServing() {
            if (backend) backend->StopServing();
        }
    } stopServing{inside.get()};
    if (!server.Listen(listen.host, listen.port)) return 1;
    if (inside) {
        if (const auto failed = inside->Serve(web.host, web.port, "", publicAddress, &server.IoContext())) {
            std::cerr << "poker-service: the back end cannot serve HTTP: " << *failed << "\n";
            return 1;
        }
    }
    const bool ipv6 = listen.host.find(':') != std::string::npos;
    std::cout << "poker-service listening on " << (ipv6 ? "[" + listen.host + "]" : listen.host) << ":"
              << server.Port() << std::endl;
    if (inside) std::cout << "poker-service back end on " << inside->WebAddress() << std::endl;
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
