/*
 * Builds a host and a loopback WebSocket server per bed, hands out client channels to that
 * server's address, and polls the server on both sides of each host tick.
 */
#include "tests/service/WebSocketTestBed.h"

#include "service/WebSocketServer.h"
#include "session/WebSocketChannel.h"

namespace {
class WebSocketBed : public ServiceTestBed {
public:
    WebSocketBed() {
        // Port 0 makes the system choose a free port, so the address can be built only after
        // Listen.
        listening_ = server_.Listen("127.0.0.1", 0);
        address_ = "ws://127.0.0.1:" + std::to_string(server_.Port());
    }

    MultiplayerServiceHost& Host() override { return host_; }

    std::unique_ptr<FrameChannel> NewChannel() override {
        if (!listening_) return nullptr;
        return std::make_unique<WebSocketChannel>(address_);
    }

    void Poll(int64_t nowMicros) override {
        server_.Poll();
        host_.Tick(nowMicros);
        server_.Poll();
    }

private:
    MultiplayerServiceHost host_;
    // Constructed from host_, so it must stay declared after it; it is then also destroyed first.
    WebSocketServer server_{host_};
    bool listening_ = false;
    std::string address_;
};
}  // namespace

TestBedKind WebSocketTestBed() {
    return {"WebSocket", [] { return std::make_unique<WebSocketBed>(); }};
}
