#pragma once
// A scripted WebSocket server on 127.0.0.1 for the channel tests, plain or TLS, polled from the
// test's loop: the server's end of net/'s WebSocketConnection, and TLS, which the service itself
// never speaks. It records what each client sent and how it ended; the test makes it send any
// frame (oversize, too) or close with a reason. Frames no server may send come from
// WebSocketRawServer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WebSocketTestServer {
public:
    struct Peer {
        std::vector<std::string> frames;
        bool open = false;
        bool ended = false;
        std::string endReason;  // as the server's end reported it, with the client's close reason
    };

    // With a certificate and key (PEM files), the server speaks TLS.
    WebSocketTestServer();
    WebSocketTestServer(const std::string& certificateFile, const std::string& keyFile);
    ~WebSocketTestServer();

    uint16_t Port() const;
    std::string Address() const;  // ws://127.0.0.1:PORT or wss://...
    void Poll();

    const std::vector<Peer>& Peers() const;
    void Send(size_t peer, std::string frame);
    void Close(size_t peer, const std::string& reason);
    // Drops the TCP connection with no close frame.
    void Drop(size_t peer);

    bool echo = false;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
