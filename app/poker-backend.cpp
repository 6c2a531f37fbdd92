// The web back end as a network server: BackendService on the database in --data behind its HTTP
// end points, for poker-service --backend and the clients' plain HTTP requests; one main loop.
// Prints "poker-backend listening on http://HOST:PORT" on stdout once it listens (port 0 picks a
// free one); SIGINT or SIGTERM closes the connections and exits 0.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/ListenAddress.h"
#include "app/ServiceKeySetting.h"
#include "backend/BackendService.h"
#include "backend/BackendWebServer.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"

namespace {
// Written by the signal handler and read by the main loop; volatile sig_atomic_t is a type a
// handler may set without a data race with the code it interrupts.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

void Usage(std::ostream& out) {
    out << "usage: poker-backend [--listen HOST:PORT] [--data DIR] [--store-key HEX] [--service-key-file FILE]\n"
           "                    [--public-address URL] [--allow-remote] [--quiet]\n"
           "  --listen           IP address and port to listen on (default 127.0.0.1:8080; port 0 picks one)\n"
           "  --data             folder of the database, the mails and the pictures\n"
           "                     (default ~/.local/share/poker-backend)\n"
           "  --store-key        the desktop store's public key (64 hex digits) that receipts are checked with\n"
           "  --service-key-file a file whose first line is the key poker-service proves itself with (default:\n"
           "                     the environment's POKER_SERVICE_KEY); without one, no back-end call is taken\n"
           "  --public-address   the address players reach this back end at, which links and pictures are\n"
           "                     written with (default: the listening address)\n"
           "  --allow-remote     permit a listen address other than loopback\n"
           "  --quiet            log warnings and errors only\n";
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory, so starting from elsewhere uses another database.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/poker-backend";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/poker-backend";
    return ".poker-backend";
}
}  // namespace

int main(int argc, char** argv) {
    std::string listenText = "127.0.0.1:8080";
    std::string dataFolder;
    std::string storeKey;
    std::string serviceKeyFile;
    std::string publicAddress;
    bool allowRemote = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures `i` by reference, so taking a value also moves the loop past it. Whatever
        // follows is taken as it is: "--data --quiet" names a folder "--quiet".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "poker-backend: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--listen") {
            listenText = value();
        } else if (arg == "--data") {
            dataFolder = value();
        } else if (arg == "--store-key") {
            storeKey = value();
        } else if (arg == "--service-key-file") {
            serviceKeyFile = value();
        } else if (arg == "--public-address") {
            publicAddress = value();
        } else if (arg == "--allow-remote") {
            allowRemote = true;
        } else if (arg == "--quiet") {
            Log::SetMinimumLevel(LogLevel::Warning);
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else {
            std::cerr << "poker-backend: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
    }
    // An empty key means the option was not given and passes; otherwise both the length and every
    // character must fit.
    if (!storeKey.empty() &&
        !(storeKey.size() == 64 && storeKey.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)) {
        std::cerr << "poker-backend: --store-key takes 64 hex digits\n";
        return 2;
    }
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    if (!publicAddress.empty() && publicAddress.rfind("http://", 0) != 0 && publicAddress.rfind("https://", 0) != 0) {
        std::cerr << "poker-backend: --public-address takes http://... or https://...\n";
        return 2;
    }
    ListenAddress listen;
    if (!ListenAddress::Parse(listenText, listen)) {
        std::cerr << "poker-backend: --listen takes HOST:PORT, not \"" << listenText << "\"\n";
        return 2;
    }
    // Judged on the parsed host, after "localhost" has become 127.0.0.1. Any other name is no
    // numeric address, so it needs --allow-remote too.
    if (!ListenAddress::IsLoopback(listen.host) && !allowRemote) {
        std::cerr << "poker-backend: refusing to listen on " << listen.host
                  << ", which other machines can reach; add --allow-remote to mean it\n";
        return 2;
    }
    std::string keyError;
    const std::optional<std::string> serviceKey = ServiceKeySetting::Read(serviceKeyFile, keyError);
    // No value means an unreadable file or a malformed key and ends the program; an empty key is a
    // valid answer and only brings the warning below.
    if (!serviceKey) {
        std::cerr << "poker-backend: " << keyError << "\n";
        return 2;
    }
    if (serviceKey->empty())
        Log::Warning("poker-backend: no service key: back-end calls and table moves over HTTP are refused");

    namespace fs = std::filesystem;
    const std::string folder = dataFolder.empty() ? DefaultDataFolder() : dataFolder;
    // The error_code overloads report failure here instead of throwing, so both steps share one
    // message. From here on failures exit with 1; mistakes on the command line exit with 2.
    std::error_code error;
    fs::create_directories(folder, error);
    // `replace` leaves read, write and search to the owner and drops all other permissions, on a
    // folder that already existed as well as on a new one.
    if (!error) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) {
        std::cerr << "poker-backend: cannot use the data folder " << folder << ": " << error.message() << "\n";
        return 1;
    }
    // Locals are destroyed in reverse order, so the clock, handed to the service by reference,
    // must be declared before it.
    SystemClock clock;
    BackendService::Settings settings;
    settings.StorePublicKey = storeKey;
    settings.OutboxFolder = (fs::path(folder) / "outbox").string();
    BackendService::Opened opened = BackendService::Open((fs::path(folder) / "backend.db").string(), settings, clock);
    if (!opened) {
        std::cerr << "poker-backend: the back end cannot start: " << opened.Error() << "\n";
        return 1;
    }
    std::unique_ptr<BackendService> service = std::move(opened.Value());

    // The handler only sets the flag; the loop below looks at it between waits of at most 100 ms,
    // so a stop is noticed soon even when no socket is active.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Writing to a connection the peer has closed raises SIGPIPE, whose default action would end
    // the whole server; ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    BackendWebServer::Settings web;
    web.Handler.PictureFolder = (fs::path(folder) / "pictures").string();
    web.Handler.ServiceKey = *serviceKey;
    web.PublicAddress = publicAddress;
    BackendWebServer::Started started = BackendWebServer::Start(*service, std::move(web), listen.host, listen.port);
    if (!started) {
        std::cerr << "poker-backend: " << started.Error() << "\n";
        return 1;
    }
    BackendWebServer& server = *started.Value();
    // The address comes from the running server, not from `listen`, whose port may be 0. endl
    // flushes, so a program reading this line through a pipe gets it at once.
    std::cout << "poker-backend listening on " << server.BaseAddress() << std::endl;
    while (!stopRequested) server.Wait(std::chrono::milliseconds(100));
    // Connections need further turns of the loop to finish closing, hence the waits after Close.
    // One that never finishes holds the exit up for two seconds at most, measured on a clock that
    // wall-clock changes do not move.
    server.Server().Close();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server.Server().ConnectionCount() > 0 && std::chrono::steady_clock::now() < giveUp)
        server.Wait(std::chrono::milliseconds(10));
    Log::Info("poker-backend: stopped");
    return 0;
}
