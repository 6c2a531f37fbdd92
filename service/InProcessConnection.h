#pragma once
// The service's end of an in-process connection: what the host sends goes into the pipe's queue
// to the client.
#include <memory>
#include <string>

#include "service/ServiceConnection.h"
#include "net/InProcessChannelPipe.h"

class InProcessConnection : public ServiceConnection {
public:
    InProcessConnection(std::shared_ptr<InProcessChannelPipe> pipe, std::string peerName);

    void Send(SharedFrame frame) override;
    void Close(const std::string& reason) override;
    std::string PeerName() const override { return peerName_; }

    bool IsClosed() const { return closed_; }
    const std::string& CloseReason() const { return closeReason_; }

private:
    std::shared_ptr<InProcessChannelPipe> pipe_;
    std::string peerName_;
    bool closed_ = false;
    std::string closeReason_;
};
