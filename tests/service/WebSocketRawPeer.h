#pragma once
// A hand-driven WebSocket client on a plain non-blocking socket, for sending what a well-behaved
// library never would: binary, oversize, unmasked or invalid UTF-8 frames, broken handshakes, a
// connection dropped mid-way. Every wait pumps the server under test and is capped.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class WebSocketRawPeer {
public:
    using Pump = std::function<void()>;

    enum Opcode : uint8_t { Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9 };

    struct Frame {
        uint8_t opcode = 0;
        std::string payload;
    };

    WebSocketRawPeer(uint16_t port, Pump pump);
    ~WebSocketRawPeer();
    WebSocketRawPeer(const WebSocketRawPeer&) = delete;
    WebSocketRawPeer& operator=(const WebSocketRawPeer&) = delete;

    // Sends the upgrade request with these key lines; true when the service answered 101.
    bool Handshake(const std::string& keyLines = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n");
    bool SendRaw(const std::string& bytes);
    bool SendFrame(uint8_t opcode, const std::string& payload, bool masked = true);
    // The next frame from the service, or nullopt when the connection ended (or the wait ran out).
    std::optional<Frame> ReadFrame();
    // Reads until the service closes; the close frame's status code, or 0 when none came.
    int WaitForClose();
    // Drops the connection with no close frame.
    void Drop();

private:
    bool Fill(size_t bytes);

    int fd_ = -1;
    uint16_t port_;
    Pump pump_;
    std::string input_;
    bool eof_ = false;
};
