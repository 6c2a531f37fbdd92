/*
 * Ties together the lifetime and the per-frame work of a multiplayer service that runs inside the
 * game. The constructor builds the host, the transport on that host and then a client whose
 * channels come from the transport. A back end and poker tables can be plugged into the host
 * afterwards, with ServeBackend needing a successful StartBackend first. Everything moves forward
 * only through Poll.
 */
#include "app/EmbeddedService.h"

#include "engine/Log.h"

FrameServiceClient::Clock EmbeddedService::EngineClock() {
    // The engine is looked up at each call, so the clock may be made before an engine exists; it
    // reads 0 until then.
    return [] { return Engine::HasCurrent() ? Engine::Current().Clock().RealMicros() : int64_t{0}; };
}

EmbeddedService::EmbeddedService(MultiplayerServiceHost::Settings hostSettings,
                                 FrameServiceClient::Settings clientSettings, FrameServiceClient::Clock clock)
    : clock_(std::move(clock)), host_(std::move(hostSettings)), transport_(host_) {
    client_ = NewClient(std::move(clientSettings));
}

EmbeddedService::EmbeddedService()
    : EmbeddedService(MultiplayerServiceHost::Settings(), FrameServiceClient::Settings(), EngineClock()) {}

EmbeddedService::~EmbeddedService() {
    // The frame poll holds a pointer to this service, so it must be taken off while the engine
    // still exists.
    if (engine_ && pollId_) engine_->RemoveFramePoll(*pollId_);
}

std::unique_ptr<FrameServiceClient> EmbeddedService::NewClient(FrameServiceClient::Settings settings) {
    // The channel factory captures this service, so a client handed out here must not open
    // channels after the service is gone.
    return std::make_unique<FrameServiceClient>([this] { return transport_.NewChannel(); }, clock_,
                                                std::move(settings));
}

void EmbeddedService::SetBackend(DirectBackendGateway::Function function) {
    host_.SetBackendGateway(std::make_unique<DirectBackendGateway>(std::move(function)));
}

std::optional<std::string> EmbeddedService::StartBackend(const std::string& dataFolder,
                                                         BackendService::Settings settings) {
    return InProcessBackend::Start(host_, dataFolder, std::move(settings), backend_);
}

std::optional<std::string> EmbeddedService::ServeBackend() {
    if (!backend_) return std::string("the back end has not started");
    // Nothing but this process calls the back end as the service: it gets no key.
    return backend_->Serve("127.0.0.1", 0, "");
}

void EmbeddedService::OpenTables(ChipLedger& ledger, holdem::TexasHoldemSettings settings) {
    // The rooms of the tables opened first hold on to them.
    if (tables_) {
        Log::Warning("EmbeddedService: the tables are open already");
        return;
    }
    bank_ = std::make_unique<LedgerTableBank>(ledger);
    tables_ = std::make_unique<holdem::TableDirectory>(*bank_, std::move(settings));
    host_.RegisterPlugin(holdem::TableDirectory::PluginName, tables_->Factory());
}

void EmbeddedService::Poll() {
    // The client comes last, so its callbacks run after the service side has done this frame's
    // work.
    if (backend_) backend_->Poll();
    transport_.Poll();
    host_.Tick(clock_());
    client_->Service();
}

void EmbeddedService::PollEveryFrame(Engine& engine) {
    // Drops an earlier registration first; otherwise a second call would poll the service twice
    // per frame.
    if (engine_ && pollId_) engine_->RemoveFramePoll(*pollId_);
    engine_ = &engine;
    pollId_ = engine.AddFramePoll([this] { Poll(); });
}
