#pragma once
// The two queues between an in-process channel and the service's end of it, shared by both ends.
#include <deque>
#include <string>

struct InProcessChannelPipe {
    enum class Signal { Open, Frame, Close };
    struct Message {
        Signal signal;
        std::string text;  // the frame, or the reason of a close
    };

    std::deque<Message> toService;  // Open asks to connect
    std::deque<Message> toClient;   // Open says the service accepted
    bool serviceGone = false;       // no service end reads toService any more
};
