#pragma once
// A service host and a way to reach it, so the service suite (ServiceSuite.h) runs over any
// transport: in-process here, WebSocket elsewhere. Each kind makes a fresh host per test.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "service/MultiplayerServiceHost.h"
#include "net/FrameChannel.h"

class ServiceTestBed {
public:
    virtual ~ServiceTestBed() = default;
    virtual MultiplayerServiceHost& Host() = 0;
    // A new, unopened channel to the host.
    virtual std::unique_ptr<FrameChannel> NewChannel() = 0;
    // Moves the service side along once: what the channels sent reaches the host, the host
    // ticks at `nowMicros`, and what it sent leaves.
    virtual void Poll(int64_t nowMicros) = 0;
};

struct TestBedKind {
    std::string Name;
    std::function<std::unique_ptr<ServiceTestBed>()> Make;
};

inline void PrintTo(const TestBedKind& kind, std::ostream* out) { *out << kind.Name; }

TestBedKind InProcessTestBed();
