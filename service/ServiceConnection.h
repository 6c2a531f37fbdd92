#pragma once
// The server's end of one client connection, as the service host sees it. The transport keeps the
// object alive until it has told the host OnClosed for it. After the host calls Close() it sends
// nothing more on it; the transport still reports OnClosed later (from its own poll, never from
// inside Send or Close). A frame may go to many connections: it is shared, never copied per
// recipient.
#include <string>

#include "net/SharedFrame.h"

class ServiceConnection {
public:
    virtual ~ServiceConnection() = default;
    virtual void Send(SharedFrame frame) = 0;
    virtual void Close(const std::string& reason) = 0;
    virtual std::string PeerName() const = 0;
};
