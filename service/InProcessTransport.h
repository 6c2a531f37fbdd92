#pragma once
// Connects in-process channels to a service host in the same process. Each channel it makes is one
// connection; Poll hands the host what the channels sent (opens, frames, closes) and tells it of
// connections the host closed. The host must outlive the transport.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "service/InProcessConnection.h"
#include "service/MultiplayerServiceHost.h"
#include "net/FrameChannel.h"

class InProcessTransport {
public:
    explicit InProcessTransport(MultiplayerServiceHost& host);
    // The host hears that every open connection closed; the channels see "service stopped".
    ~InProcessTransport();
    InProcessTransport(const InProcessTransport&) = delete;
    InProcessTransport& operator=(const InProcessTransport&) = delete;

    std::unique_ptr<FrameChannel> NewChannel();
    void Poll();
    size_t LinkCount() const { return links_.size(); }

private:
    struct Link {
        std::shared_ptr<InProcessChannelPipe> pipe;
        std::unique_ptr<InProcessConnection> connection;
        std::optional<ConnectionId> id;
        bool ended = false;
    };

    void Deliver(Link& link);

    MultiplayerServiceHost& host_;
    std::vector<std::unique_ptr<Link>> links_;
    int nextPeer_ = 1;
};
