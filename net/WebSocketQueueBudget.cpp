/*
 * Charges each distinct frame once, by its address: a 100-byte frame held by three queues adds 100
 * on the first Hold and gives back 100 on the third Release.
 */
#include "net/WebSocketQueueBudget.h"

#include "engine/Log.h"
#include "net/WebSocketConnection.h"

void WebSocketQueueBudget::Hold(const SharedFrame& frame) {
    if (holders_[frame.get()]++ == 0) bytes_ += frame->size();
}

void WebSocketQueueBudget::Release(const SharedFrame& frame) {
    const auto found = holders_.find(frame.get());
    // A frame with no recorded holder is ignored, so bytes_ cannot wrap below zero.
    if (found == holders_.end()) return;
    if (--found->second == 0) {
        bytes_ -= frame->size();
        holders_.erase(found);
    }
}

void WebSocketQueueBudget::Shed() {
    while (bytes_ > maxBytes_) {
        WebSocketConnection* furthest = nullptr;
        for (WebSocketConnection* member : members_) {
            if (!furthest || member->QueuedBytes() > furthest->QueuedBytes()) furthest = member;
        }
        // Closing a member with nothing queued would free nothing, and the loop would never end.
        if (!furthest || furthest->QueuedBytes() == 0) return;
        Log::Warning(furthest->Settings().component, ": ", furthest->Settings().peer, " is furthest behind (",
                     furthest->QueuedBytes(), " bytes waiting) while all queues hold ", bytes_, " bytes, over ",
                     maxBytes_, "; closing");
        furthest->Overflow("too many unread frames");
    }
}
