#include "tests/service/ThreadedTestBed.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "service/ServiceLoops.h"
#include "service/WebSocketServer.h"
#include "session/WebSocketChannel.h"

namespace {
class ThreadedBed : public ServiceTestBed {
public:
    ThreadedBed() {
        host_.SetRoomLoops(&loops_);
        loops_.Start();
        listening_ = server_.Listen("127.0.0.1", 0);
        address_ = "ws://127.0.0.1:" + std::to_string(server_.Port());
    }

    MultiplayerServiceHost& Host() override { return host_; }

    std::unique_ptr<FrameChannel> NewChannel() override {
        if (!listening_) return nullptr;
        return std::make_unique<WebSocketChannel>(address_);
    }

    // A step of the manual clock takes microseconds of real time: each poll lets the workers
    // finish what was handed to them, and the host what they handed back, so that the service
    // answers within a frame, as a single-threaded one would.
    void Poll(int64_t nowMicros) override {
        now_.store(nowMicros);
        loops_.Nudge();
        Settle();
        host_.Tick(nowMicros);
        Settle();
    }

private:
    void Settle() {
        for (int round = 0; round < 4; ++round) {
            DrainWorkers();
            if (server_.Poll() == 0) return;
        }
    }

    // Waits (bounded) until each worker ran everything posted to it before.
    void DrainWorkers() {
        std::vector<std::future<void>> done;
        for (size_t i = 0; i < loops_.Count(); ++i) {
            auto reached = std::make_shared<std::promise<void>>();
            done.push_back(reached->get_future());
            boost::asio::post(loops_.Worker(i), [reached] { reached->set_value(); });
        }
        for (auto& each : done) each.wait_for(std::chrono::seconds(1));
    }

    std::atomic<int64_t> now_{0};
    ServiceLoops loops_{3, [this] { return now_.load(); }};
    MultiplayerServiceHost host_;
    WebSocketServer server_{host_, WebSocketServer::Options(), loops_};
    bool listening_ = false;
    std::string address_;
};
}  // namespace

TestBedKind ThreadedTestBed() {
    return {"Threaded", [] { return std::make_unique<ThreadedBed>(); }};
}
