#pragma once
// The client's end of one connection to the service, polled from the main loop. Frames are whole
// text messages of the wire protocol (docs/protocol.md); a channel moves them and knows nothing of
// their meaning. Nothing is reported outside Poll(). After Close() no more frames are reported (an
// OnClosed may still follow). A channel is not destroyed from inside its own Poll().
#include <string>
#include <string_view>

class FrameChannelEvents {
public:
    virtual ~FrameChannelEvents() = default;
    virtual void OnOpened() = 0;
    virtual void OnFrame(std::string_view frame) = 0;
    virtual void OnClosed(const std::string& reason, bool wasOpen) = 0;   // also when Open() failed
};

class FrameChannel {
public:
    virtual ~FrameChannel() = default;
    virtual bool Open() = 0;                    // starts connecting; false if it cannot even start
    virtual bool Send(std::string frame) = 0;   // queued; false when not open
    virtual void Flush() = 0;                   // queued frames leave now ("send now")
    virtual void Close(const std::string& reason) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Poll(FrameChannelEvents& events) = 0;  // delivers what happened since the last poll
};
