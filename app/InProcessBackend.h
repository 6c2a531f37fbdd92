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
#include "backend/SystemClock.h"
#include "service/MultiplayerServiceHost.h"

class InProcessBackend {
public:
    // The database is `dataFolder`/backend.db, the mails go to `dataFolder`/outbox; the folder is
    // made (readable by this user only) when missing. With a lock, every call holds it, for
    // tables on other threads that share the database (LockedTableBank).
    static std::optional<std::string> Start(MultiplayerServiceHost& host, const std::string& dataFolder,
                                            BackendService::Settings settings,
                                            std::unique_ptr<InProcessBackend>& started, std::mutex* lock = nullptr);

    BackendService& Service() { return *service_; }

private:
    InProcessBackend() = default;

    SystemClock clock_;
    std::unique_ptr<BackendService> service_;
};
