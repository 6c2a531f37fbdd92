/*
 * Queues the host's frames and its close for the client's channel to read; after the first close,
 * later frames are dropped and a second reason is ignored.
 */
#include "service/InProcessConnection.h"

InProcessConnection::InProcessConnection(std::shared_ptr<InProcessChannelPipe> pipe, std::string peerName)
    : pipe_(std::move(pipe)), peerName_(std::move(peerName)) {}

void InProcessConnection::Send(SharedFrame frame) {
    if (closed_) return;
    pipe_->toClient.push_back({InProcessChannelPipe::Signal::Frame, *frame});
}

void InProcessConnection::Close(const std::string& reason) {
    if (closed_) return;
    closed_ = true;
    closeReason_ = reason;
    pipe_->toClient.push_back({InProcessChannelPipe::Signal::Close, reason});
}
