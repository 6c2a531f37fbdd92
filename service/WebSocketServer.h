#pragma once
// Accepts WebSocket connections and bridges each one into the service host as a
// ServiceConnection: frames in go to OnFrame, the end of a connection to OnClosed. Runs on an I/O
// context of its own that the main loop drives (Poll or Wait), so the host stays single-threaded:
// every host call happens inside Poll/Wait, never inside a host call. Given service loops, the
// sockets are spread over their worker threads and the host runs on their Control loop, which
// Poll and Wait drive: what a socket reads is posted to the host, what the host sends is posted
// to the socket's thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

class MultiplayerServiceHost;
class ServiceLoops;

class WebSocketServer {
public:
    struct Options {
        // A client's frame over this closes its connection; the host's frames over the other are dropped.
        size_t maxIncomingFrameBytes;
        size_t maxOutgoingFrameBytes;
        size_t maxConnections = 4096;
        // Connections from one IP address at a time.
        size_t maxConnectionsPerAddress = 256;
        // Outgoing bytes waiting for one client before it counts as not reading and is closed at once.
        size_t maxQueuedBytes = 8u << 20;
        // Outgoing bytes waiting for all clients together, a frame sent to many counted once; over
        // it, the clients furthest behind are closed at once.
        size_t maxQueuedBytesTotal = 256u << 20;
        std::chrono::milliseconds handshakeTimeout{10'000};
        // Silence after which a client is pinged, and closed when the ping goes unanswered.
        std::chrono::seconds idleTimeout{60};
        // I/O handlers one Poll() runs at most.
        size_t handlerBudget = 4096;

        Options();
    };

    explicit WebSocketServer(MultiplayerServiceHost& host, Options options = Options());
    // The loops must outlive the server; it stops them when it goes. The frames waiting for all
    // clients are bounded per worker, each taking an equal share of maxQueuedBytesTotal.
    WebSocketServer(MultiplayerServiceHost& host, Options options, ServiceLoops& loops);
    // Tells the host OnClosed for every connection still open, so it keeps none that is gone.
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Listens on an IP address ("127.0.0.1", "::1", ...) and port; port 0 picks a free one.
    // False, with a log line, when the address is malformed or cannot be bound.
    bool Listen(const std::string& address, uint16_t port);
    uint16_t Port() const;

    // The I/O context Poll and Wait run, for another server on the same main loop (poker-service's
    // back end), which must stop before this server is destroyed.
    boost::asio::io_context& IoContext();

    // Runs the I/O handlers that are ready; returns how many ran.
    size_t Poll();
    // Waits up to `timeout` for the first handler, then polls; for a main loop with nothing else to do.
    size_t Wait(std::chrono::milliseconds timeout);

    // Stops accepting and closes every connection with `reason`; Poll/Wait until ConnectionCount() is 0.
    void CloseAll(const std::string& reason);
    size_t ConnectionCount() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
