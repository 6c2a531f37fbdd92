#pragma once
// The client's end of an in-process connection to the service: frames go through a pair of
// in-memory queues (InProcessChannelPipe), and the service's end (service/InProcessTransport)
// moves them on its poll. Nothing is delivered inside Send; frames are whole text, as on a socket.
#include <memory>

#include "net/FrameChannel.h"
#include "net/InProcessChannelPipe.h"

class InProcessChannel : public FrameChannel {
public:
    explicit InProcessChannel(std::shared_ptr<InProcessChannelPipe> pipe);
    // Closes the connection when it is still open, so the service hears of it.
    ~InProcessChannel() override;
    InProcessChannel(const InProcessChannel&) = delete;
    InProcessChannel& operator=(const InProcessChannel&) = delete;

    bool Open() override;
    bool Send(std::string frame) override;
    // The queue is the wire: a frame is already on its way when Send returns.
    void Flush() override {}
    void Close(const std::string& reason) override;
    bool IsOpen() const override { return state_ == State::Open; }
    void Poll(FrameChannelEvents& events) override;

private:
    enum class State { Idle, Opening, Open, Closed };

    std::shared_ptr<InProcessChannelPipe> pipe_;
    State state_ = State::Idle;
};
