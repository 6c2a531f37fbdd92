/*
 * Runs the host and its transport in one process without a network: one Poll moves the transport
 * first, then ticks the host with the caller's time.
 */
#include "service/InProcessTransport.h"
#include "tests/service/ServiceTestBed.h"

namespace {
class InProcessBed : public ServiceTestBed {
public:
    MultiplayerServiceHost& Host() override { return host_; }
    std::unique_ptr<FrameChannel> NewChannel() override { return transport_.NewChannel(); }
    void Poll(int64_t nowMicros) override {
        transport_.Poll();
        host_.Tick(nowMicros);
    }

private:
    MultiplayerServiceHost host_;
    // Declared after host_, which its constructor takes, so it is destroyed first.
    InProcessTransport transport_{host_};
};
}  // namespace

TestBedKind InProcessTestBed() {
    return {"InProcess", [] { return std::make_unique<InProcessBed>(); }};
}
