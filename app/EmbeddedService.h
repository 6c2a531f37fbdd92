#pragma once
// The service inside the game's own process: a host, the in-process transport and the game's
// client connected through it. Frames still go through the codec both ways, so the game meets
// the same service as over WebSocket. Poll() once per frame moves the service side and then
// delivers the client's callbacks.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/InProcessBackend.h"
#include "app/LedgerTableBank.h"
#include "engine/Engine.h"
#include "holdem/TableDirectory.h"
#include "service/DirectBackendGateway.h"
#include "service/InProcessTransport.h"
#include "service/MultiplayerServiceHost.h"
#include "session/FrameServiceClient.h"

class EmbeddedService {
public:
    // The current engine's real time.
    static FrameServiceClient::Clock EngineClock();

    EmbeddedService(MultiplayerServiceHost::Settings hostSettings, FrameServiceClient::Settings clientSettings,
                    FrameServiceClient::Clock clock);
    EmbeddedService();
    ~EmbeddedService();
    EmbeddedService(const EmbeddedService&) = delete;
    EmbeddedService& operator=(const EmbeddedService&) = delete;

    MultiplayerServiceHost& Host() { return host_; }
    InProcessTransport& Transport() { return transport_; }
    // The game's client.
    FrameServiceClient& Client() { return *client_; }
    // Another client of the same service; its owner calls its Service().
    std::unique_ptr<FrameServiceClient> NewClient(FrameServiceClient::Settings settings);

    // Web remote calls go to this function, answered on the next Poll.
    void SetBackend(DirectBackendGateway::Function function);
    // Web remote calls go to the web back end, run in this process on the database in
    // `dataFolder`; why not, when it cannot start.
    std::optional<std::string> StartBackend(const std::string& dataFolder, BackendService::Settings settings);
    // Serves the back end's HTTP end points on a loopback port of its own choice, polled with the
    // service; its address becomes the back end's public one (the client's web address). Why
    // not, when it cannot.
    std::optional<std::string> ServeBackend();
    // "http://127.0.0.1:PORT" once ServeBackend() succeeded, else empty.
    std::string BackendAddress() const { return backend_ ? backend_->WebAddress() : std::string(); }
    // The back end StartBackend started, or null.
    BackendService* Backend() { return backend_ ? &backend_->Service() : nullptr; }
    // Rooms asking for the "TexasHoldem" plug-in become tables whose chips come from `ledger`,
    // which must outlive this service.
    void OpenTables(ChipLedger& ledger, holdem::TexasHoldemSettings settings);
    // The tables, once opened; null before.
    holdem::TableDirectory* Tables() { return tables_.get(); }

    void Poll();
    // Poll() as a frame poll of `engine` until this service is destroyed.
    void PollEveryFrame(Engine& engine);

private:
    FrameServiceClient::Clock clock_;
    // Declared before the host, which calls into them: its gateway into the back end, its rooms,
    // when they close, into the tables to pay their stacks back (from the back end's ledger).
    std::unique_ptr<InProcessBackend> backend_;
    std::unique_ptr<LedgerTableBank> bank_;
    std::unique_ptr<holdem::TableDirectory> tables_;
    // In this order: the client goes first, then the transport, which tells the host.
    MultiplayerServiceHost host_;
    InProcessTransport transport_;
    std::unique_ptr<FrameServiceClient> client_;
    Engine* engine_ = nullptr;
    std::optional<Engine::PollId> pollId_;
};
