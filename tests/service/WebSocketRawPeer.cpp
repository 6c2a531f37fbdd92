/*
 * Builds and parses WebSocket frames by hand over one TCP socket. Sending and receiving both retry
 * without blocking and call the pump between tries, so a server polled on the same thread can make
 * progress. Received bytes gather in `input_`; Handshake cuts the HTTP answer off its front, and
 * ReadFrame then takes one frame at a time. Handshake therefore has to come before the first
 * ReadFrame.
 */
#include "tests/service/WebSocketRawPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Each wait starts its own cap, so a call made of several waits can last longer than this.
constexpr auto kWaitCap = std::chrono::seconds(10);
constexpr uint8_t kMask[4] = {0x37, 0xfa, 0x21, 0x3d};
}  // namespace

WebSocketRawPeer::WebSocketRawPeer(uint16_t port, Pump pump) : port_(port), pump_(std::move(pump)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a non-blocking socket this returns before the connection stands; SendRaw and Fill take
    // EINPROGRESS and ENOTCONN to mean "not yet".
    connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

WebSocketRawPeer::~WebSocketRawPeer() { Drop(); }

void WebSocketRawPeer::Drop() {
    if (fd_ >= 0) close(fd_);
    // Marks the socket as closed, so the destructor after an explicit Drop does not close a reused
    // descriptor.
    fd_ = -1;
}

bool WebSocketRawPeer::SendRaw(const std::string& bytes) {
    size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
    while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        // May take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test process.
        const ssize_t wrote = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<size_t>(wrote);
        } else if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS &&
                   errno != ENOTCONN) {
            return false;
        }
        pump_();
    }
    return sent == bytes.size();
}

bool WebSocketRawPeer::Handshake(const std::string& keyLines) {
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + keyLines +
                                "Sec-WebSocket-Version: 13\r\n\r\n";
    if (!SendRaw(request)) return false;
    const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
    size_t end = std::string::npos;
    while ((end = input_.find("\r\n\r\n")) == std::string::npos && !eof_ &&
           std::chrono::steady_clock::now() < deadline) {
        // Asks for one byte more than is there, which waits for any new data.
        Fill(input_.size() + 1);
    }
    if (end == std::string::npos) return false;
    const bool switched = input_.rfind("HTTP/1.1 101", 0) == 0;
    // Keeps what follows the blank line, since the first frame may arrive together with the
    // answer.
    input_.erase(0, end + 4);
    return switched;
}

bool WebSocketRawPeer::SendFrame(uint8_t opcode, const std::string& payload, bool masked) {
    std::string frame;
    frame += static_cast<char>(0x80 | opcode);
    const uint8_t maskBit = masked ? 0x80 : 0;
    if (payload.size() < 126) {
        frame += static_cast<char>(maskBit | payload.size());
    } else if (payload.size() <= 0xFFFF) {
        // Lengths go high byte first: 300 is sent as 126, 0x01, 0x2C.
        frame += static_cast<char>(maskBit | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xFF);
    } else {
        frame += static_cast<char>(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((payload.size() >> shift) & 0xFF);
    }
    if (masked) {
        frame.append(reinterpret_cast<const char*>(kMask), 4);
        for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ kMask[i % 4]);
    } else {
        frame += payload;
    }
    return SendRaw(frame);
}

// Returns at once when enough is buffered already. After the connection ends, the bytes received
// before can still be read.
bool WebSocketRawPeer::Fill(size_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
    while (input_.size() < bytes && !eof_ && std::chrono::steady_clock::now() < deadline) {
        char buffer[65536];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            input_.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS && errno != ENOTCONN)) {
            eof_ = true;
        } else {
            pump_();
        }
    }
    return input_.size() >= bytes;
}

// Takes nothing out of `input_` until the whole frame is there, so a wait that ran out leaves the
// partial frame for the next call.
std::optional<WebSocketRawPeer::Frame> WebSocketRawPeer::ReadFrame() {
    if (!Fill(2)) return std::nullopt;
    // Unsigned, because a plain char above 0x7F could turn negative and spoil the length.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(input_[i]); };
    size_t length = byte(1) & 0x7F;
    size_t header = 2;
    if (length == 126) {
        if (!Fill(4)) return std::nullopt;
        length = (size_t{byte(2)} << 8) | byte(3);
        header = 4;
    } else if (length == 127) {
        if (!Fill(10)) return std::nullopt;
        length = 0;
        for (size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
        header = 10;
    }
    if (!Fill(header + length)) return std::nullopt;
    Frame frame{static_cast<uint8_t>(byte(0) & 0x0F), input_.substr(header, length)};
    input_.erase(0, header + length);
    return frame;
}

int WebSocketRawPeer::WaitForClose() {
    while (auto frame = ReadFrame()) {
        if (frame->opcode == Close) {
            if (frame->payload.size() < 2) return 0;
            // The code's high byte comes first: 0x03, 0xF1 gives 1009.
            return (static_cast<uint8_t>(frame->payload[0]) << 8) | static_cast<uint8_t>(frame->payload[1]);
        }
    }
    return 0;
}
