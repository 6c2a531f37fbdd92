/*
 * Builds a fresh host, its plug-ins and a frame poll for each test, and supplies the steps the
 * tests are written in. Nothing moves between frames: a request leaves its answer pending until
 * the driver steps, and one poll then serves host, clients and raw channels in that order. Waiting
 * therefore means stepping frames until a condition holds. Clients and raw peers stay in lists
 * owned by the suite, so the poll reaches them all and the references handed out last for the
 * whole test.
 */
#include "tests/service/ServiceSuite.h"

#include <algorithm>

#include "engine/json/Json.h"

INSTANTIATE_TEST_SUITE_P(InProcess, ServiceSuite, testing::Values(InProcessTestBed()),
                         [](const testing::TestParamInfo<TestBedKind>& info) { return info.param.Name; });

void ServiceSuite::SetUp() {
    bed_ = GetParam().Make();
    Host().RegisterPlugin(TestTablePlugin::Name, [this](RoomContext& room) {
        return std::make_unique<TestTablePlugin>(room, [this](std::string line) {
            const std::lock_guard<std::mutex> lock(pluginLogLock_);
            pluginLog_.push_back(std::move(line));
        });
    });
    // An empty pointer is how a factory refuses a room.
    Host().RegisterPlugin("Refuser", [](RoomContext&) { return std::unique_ptr<RoomPlugin>(); });
    driver_.GetEngine().AddFramePoll([this] {
        if (!servicePaused_) bed_->Poll(driver_.GetEngine().Clock().RealMicros());
        for (auto& peer : peers_) {
            if (peer->paused) continue;
            // Set only around Service(), so the listener can tell callbacks made there from those
            // made at any other time.
            peer->listener.servicing = true;
            peer->client->Service();
            peer->listener.servicing = false;
        }
        for (auto& raw : raws_) raw->channel->Poll(*raw);
    });
}

ServiceSuite::Peer& ServiceSuite::NewPeer(FrameServiceClient::Settings settings) {
    auto peer = std::make_unique<Peer>();
    Engine& engine = driver_.GetEngine();
    peer->client = std::make_unique<FrameServiceClient>([this] { return bed_->NewChannel(); },
                                                        [&engine] { return engine.Clock().RealMicros(); },
                                                        std::move(settings));
    peer->client->SetListener(&peer->listener);
    peers_.push_back(std::move(peer));
    // The list holds pointers, so this reference stays good when later peers make it grow.
    return *peers_.back();
}

ServiceSuite::Peer& ServiceSuite::ConnectedPeer() {
    Peer& peer = NewPeer();
    EXPECT_TRUE(peer.client->Connect("v1"));
    EXPECT_TRUE(RunUntil([&] { return peer.listener.Has("ConnectedToMaster"); }));
    return peer;
}

ServiceSuite::RawPeer& ServiceSuite::ConnectedRawPeer() {
    auto raw = std::make_unique<RawPeer>();
    raw->channel = bed_->NewChannel();
    RawPeer& peer = *raw;
    // Listed before opening, because only listed channels are polled and the wait for `opened`
    // would otherwise never end.
    raws_.push_back(std::move(raw));
    EXPECT_TRUE(peer.channel->Open());
    EXPECT_TRUE(RunUntil([&] { return peer.opened; }));
    ConnectFrame connect;
    connect.id = 1;
    connect.appId = "poker";
    // GCC 12 at -O3 warns that copying "v1" in reads the string's own unset buffer, which it does not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    connect.gameVersion = "v1";
#pragma GCC diagnostic pop
    peer.channel->Send(ServiceFrameCodec::Encode(connect));
    EXPECT_TRUE(RunUntil([&] { return !peer.Received<ConnectedToMasterFrame>().empty(); }));
    // Drops the answer to the connect frame, so a test finds only what its own frames bring.
    peer.frames.clear();
    return peer;
}

bool ServiceSuite::PluginHeard(const std::string& line) const { return PluginHeardCount(line) > 0; }

size_t ServiceSuite::PluginHeardCount(const std::string& line) const {
    const std::lock_guard<std::mutex> lock(pluginLogLock_);
    return static_cast<size_t>(std::count(pluginLog_.begin(), pluginLog_.end(), line));
}

size_t ServiceSuite::PluginLogSize() const {
    const std::lock_guard<std::mutex> lock(pluginLogLock_);
    return pluginLog_.size();
}

// The condition is tested before the first frame and once more after the last, so one that already
// holds costs no frame.
bool ServiceSuite::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        driver_.StepFrame();
    }
    return done();
}

RoomOptions ServiceSuite::TableOptions(uint8_t maxPlayers, int playerTtl, std::vector<std::string> plugins) {
    RoomOptions options;
    options.Plugins = std::move(plugins);
    options.MaxPlayers = maxPlayers;
    options.PlayerTtl = playerTtl;
    options.CustomRoomProperties = *Json::Parse(R"({"game_name":"1","smallBlind":10,"Rake":"3"})");
    options.CustomRoomPropertiesForLobby = {"C0"};
    return options;
}

bool ServiceSuite::Enter(Peer& peer, const std::string& room, const RoomOptions& options, const TypedLobby& lobby) {
    // An old JoinedRoom or failure would end the wait below at once.
    peer.listener.Clear();
    if (!peer.client->JoinOrCreateRoom(room, options, lobby)) return false;
    // A failure ends the wait too, so a refused request returns false without running through all
    // the frames.
    RunUntil([&] {
        return peer.listener.Has("JoinedRoom") || !peer.listener.failureMessages.empty();
    });
    return peer.client->InRoom();
}
