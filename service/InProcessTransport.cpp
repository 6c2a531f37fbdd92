/*
 * Moves messages between channels and the host through pipes with one queue for each direction.
 * Poll drains what the channels sent into calls of the host, and the host's replies go straight
 * into the other queue. A link has no connection id until its open message is handled, and frames
 * that come earlier are dropped.
 */
#include "service/InProcessTransport.h"

#include <algorithm>

#include "net/InProcessChannel.h"

InProcessTransport::InProcessTransport(MultiplayerServiceHost& host) : host_(host) {}

InProcessTransport::~InProcessTransport() {
    for (auto& link : links_) {
        link->pipe->serviceGone = true;
        // The host has already heard of an ended link and must not be told twice.
        if (link->ended) continue;
        link->pipe->toClient.push_back({InProcessChannelPipe::Signal::Close, "service stopped"});
        if (link->id) host_.OnClosed(*link->id, "service stopped");
    }
}

std::unique_ptr<FrameChannel> InProcessTransport::NewChannel() {
    auto link = std::make_unique<Link>();
    link->pipe = std::make_shared<InProcessChannelPipe>();
    link->connection = std::make_unique<InProcessConnection>(link->pipe, "in-process #" + std::to_string(nextPeer_++));
    auto channel = std::make_unique<InProcessChannel>(link->pipe);
    links_.push_back(std::move(link));
    return channel;
}

void InProcessTransport::Poll() {
    // By index: the host may make channels while it handles a frame.
    for (size_t i = 0; i < links_.size(); ++i) Deliver(*links_[i]);
    // A link ends when either side closed it, or when its channel went away unopened.
    const auto finished = [](const std::unique_ptr<Link>& link) {
        return link->ended || (!link->id && link->pipe.use_count() == 1);
    };
    // A channel may outlive its link, so the pipe they share is marked before the erase destroys
    // the link.
    for (auto& link : links_) {
        if (finished(link)) link->pipe->serviceGone = true;
    }
    links_.erase(std::remove_if(links_.begin(), links_.end(), finished), links_.end());
}

void InProcessTransport::Deliver(Link& link) {
    auto& queue = link.pipe->toService;
    while (!link.ended && !queue.empty()) {
        InProcessChannelPipe::Message message = std::move(queue.front());
        queue.pop_front();
        switch (message.signal) {
            case InProcessChannelPipe::Signal::Open:
                if (!link.id) {
                    link.id = host_.Accept(*link.connection);
                    link.pipe->toClient.push_back({InProcessChannelPipe::Signal::Open, {}});
                }
                break;
            case InProcessChannelPipe::Signal::Frame:
                // Frames that arrive after the host closed are skipped, but the loop goes on: a
                // close from the channel may follow, and it then ends the link with a single
                // OnClosed.
                if (link.id && !link.connection->IsClosed()) host_.OnFrame(*link.id, message.text);
                break;
            case InProcessChannelPipe::Signal::Close:
                link.ended = true;
                if (link.id) host_.OnClosed(*link.id, message.text);
                break;
        }
    }
    // Closed by the host: it hears of the end now, outside its own call.
    if (!link.ended && link.connection->IsClosed()) {
        link.ended = true;
        if (link.id) host_.OnClosed(*link.id, link.connection->CloseReason());
    }
}
