#pragma once
// A bound on the memory of many connections' outgoing queues together. A frame shared by several
// queues counts once, for as long as any queue holds it. While the queues are over the bound, the
// connection furthest behind is ended at once, then the next, until they are back under it.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "net/SharedFrame.h"

class WebSocketConnection;

class WebSocketQueueBudget {
public:
    explicit WebSocketQueueBudget(size_t maxBytes) : maxBytes_(maxBytes) {}
    WebSocketQueueBudget(const WebSocketQueueBudget&) = delete;
    WebSocketQueueBudget& operator=(const WebSocketQueueBudget&) = delete;

    size_t MaxBytes() const { return maxBytes_; }
    size_t Bytes() const { return bytes_; }

private:
    friend class WebSocketConnection;

    void Join(WebSocketConnection& connection) { members_.insert(&connection); }
    void Leave(WebSocketConnection& connection) { members_.erase(&connection); }
    void Hold(const SharedFrame& frame);
    void Release(const SharedFrame& frame);
    // Ends the members furthest behind until the queues are back under the bound.
    void Shed();

    size_t maxBytes_;
    size_t bytes_ = 0;
    std::unordered_map<const std::string*, size_t> holders_;
    std::unordered_set<WebSocketConnection*> members_;
};
