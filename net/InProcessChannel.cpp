/*
 * Drives the client's side of a connection as a one-way state machine: Idle, Opening, Open,
 * Closed. Open, Send and Close only append to the queue towards the service, while Poll alone
 * takes messages off the other queue and calls the event handler. Closed is final, so a new
 * connection needs a new channel.
 */
#include "net/InProcessChannel.h"

InProcessChannel::InProcessChannel(std::shared_ptr<InProcessChannelPipe> pipe) : pipe_(std::move(pipe)) {}

InProcessChannel::~InProcessChannel() { Close("channel destroyed"); }

bool InProcessChannel::Open() {
    if (state_ != State::Idle || !pipe_ || pipe_->serviceGone) return false;
    pipe_->toService.push_back({InProcessChannelPipe::Signal::Open, {}});
    state_ = State::Opening;
    return true;
}

bool InProcessChannel::Send(std::string frame) {
    if (state_ != State::Open) return false;
    pipe_->toService.push_back({InProcessChannelPipe::Signal::Frame, std::move(frame)});
    return true;
}

void InProcessChannel::Close(const std::string& reason) {
    // Idle and Closed channels return here, so closing twice queues one message and a null pipe,
    // which never leaves Idle, is not touched.
    if (state_ != State::Opening && state_ != State::Open) return;
    state_ = State::Closed;
    pipe_->toService.push_back({InProcessChannelPipe::Signal::Close, reason});
    pipe_->toClient.clear();
}

void InProcessChannel::Poll(FrameChannelEvents& events) {
    // Each message is taken off before it is reported: a handler may send or close.
    while ((state_ == State::Opening || state_ == State::Open) && !pipe_->toClient.empty()) {
        InProcessChannelPipe::Message message = std::move(pipe_->toClient.front());
        pipe_->toClient.pop_front();
        switch (message.signal) {
            case InProcessChannelPipe::Signal::Open:
                state_ = State::Open;
                events.OnOpened();
                break;
            case InProcessChannelPipe::Signal::Frame:
                // A frame queued ahead of the service's acceptance is dropped.
                if (state_ == State::Open) events.OnFrame(message.text);
                break;
            case InProcessChannelPipe::Signal::Close: {
                // Read before the state changes: a close while still Opening reports false,
                // meaning the connection was refused.
                const bool wasOpen = state_ == State::Open;
                state_ = State::Closed;
                pipe_->toClient.clear();
                events.OnClosed(message.text, wasOpen);
                break;
            }
        }
    }
    // Tested after the queue is drained, so a Close message already waiting supplies its own
    // reason first.
    if (state_ == State::Opening && pipe_->serviceGone) {
        state_ = State::Closed;
        events.OnClosed("service stopped", false);
    }
}
