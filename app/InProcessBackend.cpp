/*
 * Brings up a back end on a data folder and wires it to the host in both directions: the host's
 * gateway calls the service, and the service asks the host for player counts. Start hands the
 * finished object over only when everything has worked, and Serve can then add the HTTP side on
 * the same service and lock. Both return an error text, or nothing on success.
 */
#include "app/InProcessBackend.h"

#include <filesystem>

#include "engine/Log.h"
#include "service/DirectBackendGateway.h"

std::optional<std::string> InProcessBackend::Start(MultiplayerServiceHost& host, const std::string& dataFolder,
                                                   BackendService::Settings settings,
                                                   std::unique_ptr<InProcessBackend>& started, std::mutex* lock) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(dataFolder, error);
    // Applied to a folder that already exists too, replacing whatever permissions it had.
    if (!error) fs::permissions(dataFolder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return "cannot use the data folder " + dataFolder + ": " + error.message();
    std::unique_ptr<InProcessBackend> backend(new InProcessBackend());
    backend->lock_ = lock;
    settings.OutboxFolder = (fs::path(dataFolder) / "outbox").string();
    BackendService::Opened opened =
        BackendService::Open((fs::path(dataFolder) / "backend.db").string(), std::move(settings), backend->clock_);
    if (!opened) return opened.Error();
    backend->service_ = std::move(opened.Value());
    backend->dataFolder_ = dataFolder;
    // Moving the owner below does not move the service itself, so this pointer stays good for the
    // gateway.
    BackendService* service = backend->service_.get();
    service->SetPlayerCount([&host](const std::string& room) {
        const std::optional<MultiplayerServiceHost::RoomSummary> found = host.FindRoom(room);
        // A room the host does not know counts as having no players.
        return found ? found->Room.PlayerCount : 0;
    });
    host.SetBackendGateway(std::make_unique<DirectBackendGateway>(
        [service, lock](const std::string& method, const std::map<std::string, std::string>& parameters) {
            if (!lock) return service->Call(method, parameters);
            const std::lock_guard<std::mutex> held(*lock);
            return service->Call(method, parameters);
        }));
    Log::Info("back end: running in this process on ", dataFolder);
    // Comes after the new gateway is set, so an earlier back end held in started is let go only
    // once the host has its replacement. On a failed start it stays as it was.
    started = std::move(backend);
    return std::nullopt;
}

std::optional<std::string> InProcessBackend::Serve(const std::string& address, uint16_t port, std::string serviceKey,
                                                   std::string publicAddress, boost::asio::io_context* io) {
    BackendWebServer::Settings settings;
    settings.Handler.PictureFolder = (std::filesystem::path(dataFolder_) / "pictures").string();
    settings.Handler.ServiceKey = std::move(serviceKey);
    settings.Handler.Lock = lock_;
    settings.PublicAddress = std::move(publicAddress);
    BackendWebServer::Started started = BackendWebServer::Start(*service_, std::move(settings), address, port, io);
    // A failed start leaves web_ as it was.
    if (!started) return started.Error();
    web_ = std::move(started.Value());
    return std::nullopt;
}
