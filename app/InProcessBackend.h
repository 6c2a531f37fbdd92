#pragma once
// The web back end inside the service's own process (the game's embedded service, and
// poker-service without --backend): a BackendService on the database in a data folder, called by
// the host directly (DirectBackendGateway), its table lists counting the host's players. The
// host's gateway calls into it: the owner destroys the host, or gives it another gateway, first.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backend/BackendService.h"
#include "backend/BackendWebServer.h"
#include "backend/SystemClock.h"
#include "service/MultiplayerServiceHost.h"

class InProcessBackend {
public:
    // The database is `dataFolder`/backend.db, the mails go to `dataFolder`/outbox; the folder is
    // made (readable by this user only) when missing. With a lock, every call and HTTP request
    // holds it, for tables on other threads that share the database (LockedTableBank).
    static std::optional<std::string> Start(MultiplayerServiceHost& host, const std::string& dataFolder,
                                            BackendService::Settings settings,
                                            std::unique_ptr<InProcessBackend>& started, std::mutex* lock = nullptr);

    BackendService& Service() { return *service_; }

    // Also serves the back end's HTTP end points on `address`:`port` (0 picks one), its pictures
    // in `dataFolder`/pictures, on `io` when given (its owner drives it), else on a context of its
    // own that Poll() drives. The public address becomes the listening one unless
    // `publicAddress` says otherwise. Why not, when it cannot.
    std::optional<std::string> Serve(const std::string& address, uint16_t port, std::string serviceKey,
                                     std::string publicAddress = "", boost::asio::io_context* io = nullptr);
    // Where it serves; empty before Serve().
    std::string WebAddress() const { return web_ ? web_->BaseAddress() : std::string(); }
    void Poll() {
        if (web_) web_->Poll();
    }
    // Closes the HTTP end points; before the I/O context given to Serve() goes.
    void StopServing() { web_.reset(); }

private:
    InProcessBackend() = default;

    SystemClock clock_;
    std::string dataFolder_;
    std::unique_ptr<BackendService> service_;
    // Declared after the service it calls.
    std::unique_ptr<BackendWebServer> web_;
    std::mutex* lock_ = nullptr;  // held for every call and request when the tables run on threads
};
