#pragma once
// The service suite: real clients (FrameServiceClient) against a real host over the transport of
// the test bed, on the headless driver's manual clock. Every frame the driver steps polls the
// service side, then each client's Service(). Another transport runs the same tests with
//   INSTANTIATE_TEST_SUITE_P(WebSocket, ServiceSuite, testing::Values(WebSocketTestBed()));
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "session/FrameServiceClient.h"
#include "net/ServiceFrameCodec.h"
#include "tests/service/RecordingListener.h"
#include "tests/service/ServiceTestBed.h"
#include "tests/service/TestTablePlugin.h"
#include "tests/support/HeadlessDriver.h"

class ServiceSuite : public testing::TestWithParam<TestBedKind> {
protected:
    struct Peer {
        std::unique_ptr<FrameServiceClient> client;
        RecordingListener listener;
        bool paused = false;  // no Service() while set
    };

    // A connection the test drives by hand, to send what no client would.
    struct RawPeer : FrameChannelEvents {
        std::unique_ptr<FrameChannel> channel;
        bool opened = false;
        bool closed = false;
        std::string closeReason;
        std::vector<std::string> frames;

        void OnOpened() override { opened = true; }
        void OnFrame(std::string_view frame) override { frames.emplace_back(frame); }
        void OnClosed(const std::string& reason, bool) override {
            closed = true;
            closeReason = reason;
        }
        template <class Frame>
        std::vector<Frame> Received() const {
            std::vector<Frame> found;
            for (const auto& text : frames) {
                auto decoded = ServiceFrameCodec::DecodeServerFrame(text);
                if (decoded.frame && std::holds_alternative<Frame>(*decoded.frame)) {
                    found.push_back(std::get<Frame>(*decoded.frame));
                }
            }
            return found;
        }
    };

    void SetUp() override;

    MultiplayerServiceHost& Host() { return bed_->Host(); }
    Peer& NewPeer(FrameServiceClient::Settings settings = {});
    // Connected and at the master.
    Peer& ConnectedPeer();
    // Opened and connected with a hand-written connect frame.
    RawPeer& ConnectedRawPeer();

    // Runs frames until `done` holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);
    void Frames(int count = 10) { driver_.StepFrames(count); }

    static RoomOptions TableOptions(uint8_t maxPlayers, int playerTtl = 0,
                                    std::vector<std::string> plugins = {TestTablePlugin::Name});
    static TypedLobby Lobby(const std::string& name, LobbyType type = LobbyType::SqlLobby) { return {name, type}; }
    // Join or create; true once in the room.
    bool Enter(Peer& peer, const std::string& room, const RoomOptions& options, const TypedLobby& lobby);

    HeadlessDriver driver_;
    // What the test plug-ins heard; they may run on other threads.
    bool PluginHeard(const std::string& line) const;
    size_t PluginHeardCount(const std::string& line) const;
    size_t PluginLogSize() const;
    mutable std::mutex pluginLogLock_;
    std::vector<std::string> pluginLog_;
    std::unique_ptr<ServiceTestBed> bed_;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<RawPeer>> raws_;
    bool servicePaused_ = false;  // the service side is not polled while set
};
