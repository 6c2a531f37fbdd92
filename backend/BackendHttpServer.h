#pragma once
// The back end's HTTP/1.1 server: accepts connections, reads one request at a time within the
// limits, answers it with the BackendHttpHandler and keeps the connection for the next while the
// client asks to. Runs on an I/O context that the main loop drives (Poll or Wait), its own or one
// it shares (the network service's), so every handler call happens on the main loop.
//
// A request over a limit or one that does not parse is answered 400 (413 for a body, 431 for the
// header) and its connection closed; the handler never sees it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

class BackendHttpHandler;

class BackendHttpServer {
public:
    struct Options {
        size_t maxHeaderBytes = 8u << 10;
        // The largest body: an upload's picture, base64 and percent-encoded, fits.
        size_t maxBodyBytes = 4u << 20;
        size_t maxConnections = 1024;
        size_t maxConnectionsPerAddress = 128;
        // A request's body and its answer must be through within this once its header is in.
        std::chrono::milliseconds requestTimeout{15'000};
        // The wait for a request's header, the next one on a kept connection included; longer than
        // the service's gateway keeps an idle connection (30 s), so the gateway closes first.
        std::chrono::milliseconds idleTimeout{60'000};
        // I/O handlers one Poll() runs at most.
        size_t handlerBudget = 4096;
    };

    // With `io` null, the server runs its own I/O context; else it shares `io`, which the owner
    // drives and which must outlive the server.
    BackendHttpServer(BackendHttpHandler& handler, Options options, boost::asio::io_context* io = nullptr);
    explicit BackendHttpServer(BackendHttpHandler& handler);
    ~BackendHttpServer();
    BackendHttpServer(const BackendHttpServer&) = delete;
    BackendHttpServer& operator=(const BackendHttpServer&) = delete;

    // Listens on an IP address and port (0 picks a free one); false, with a log line, when the
    // address is malformed or cannot be bound.
    bool Listen(const std::string& address, uint16_t port);
    uint16_t Port() const;
    // "http://HOST:PORT" of the listening socket.
    std::string BaseAddress() const;

    // Runs the ready I/O handlers of its own context; returns how many ran (0 on a shared one,
    // whose owner runs them).
    size_t Poll();
    size_t Wait(std::chrono::milliseconds timeout);

    // Stops accepting and closes every connection.
    void Close();
    size_t ConnectionCount() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
