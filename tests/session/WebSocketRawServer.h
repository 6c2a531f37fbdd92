#pragma once
// A hand-driven service on a plain non-blocking socket on 127.0.0.1, for answering the client with
// what a well-behaved server never would: HTTP replies that are not an upgrade, endless bodies,
// masked, binary or invalid UTF-8 frames. It serves one connection. Every wait pumps the client
// under test and is capped.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class WebSocketRawServer {
public:
    using Pump = std::function<void()>;

    enum Opcode : uint8_t { Text = 0x1, Binary = 0x2, Close = 0x8 };

    struct Frame {
        uint8_t opcode = 0;
        std::string payload;
    };

    explicit WebSocketRawServer(Pump pump);
    ~WebSocketRawServer();
    WebSocketRawServer(const WebSocketRawServer&) = delete;
    WebSocketRawServer& operator=(const WebSocketRawServer&) = delete;

    uint16_t Port() const { return port_; }
    std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_); }

    // Accepts the client and reads its upgrade request; false when none came in time.
    bool ReadRequest();
    const std::string& Request() const { return request_; }
    // Answers the request with "101 Switching Protocols" and the right Sec-WebSocket-Accept.
    bool Upgrade();
    // Sends as much as the client takes; false once the client is gone or the wait ran out.
    bool SendRaw(const std::string& bytes);
    bool SendFrame(uint8_t opcode, const std::string& payload, bool masked = false);
    // The next frame from the client, unmasked, or nullopt when the connection ended.
    std::optional<Frame> ReadFrame();
    // True when the client closed its end of the TCP connection within the capped wait.
    bool WaitForEnd();

private:
    bool Fill(size_t bytes);

    int listener_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
    Pump pump_;
    std::string request_;
    std::string input_;
    bool eof_ = false;
};
