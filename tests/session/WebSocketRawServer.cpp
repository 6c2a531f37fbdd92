/*
 * Plays the server's side of a single WebSocket connection directly on sockets, so a test decides
 * which bytes go out. ReadRequest has to come first, since it accepts the client into fd_, which
 * sending and receiving use; Upgrade then answers from the stored request. Incoming bytes collect
 * in input_ through Fill, and ReadRequest and ReadFrame cut whole messages off its front, leaving
 * the rest for the next call.
 */
#include "tests/session/WebSocketRawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {
constexpr auto kWaitCap = std::chrono::seconds(10);
constexpr uint8_t kMask[4] = {0x5a, 0x13, 0xc4, 0x7e};

// Hashes the key text and the protocol's fixed GUID with SHA-1 and writes the digest as Base64.
// The 20 digest bytes become 28 characters, which leaves room in encoded for the terminating zero
// that EVP_EncodeBlock adds but doesn't count.
std::string AcceptKey(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    unsigned char encoded[64];
    const int size = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(size));
}

// Reads errno, so it has to be called right after the failed send or recv. An interrupted call
// counts as a reason to retry, not as a lost connection.
bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }
}  // namespace

WebSocketRawServer::WebSocketRawServer(Pump pump) : pump_(std::move(pump)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    // The bind asked for port 0, which lets the kernel pick a free one, so the real port must be
    // read back.
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
}

WebSocketRawServer::~WebSocketRawServer() {
    if (fd_ >= 0) close(fd_);
    if (listener_ >= 0) close(listener_);
}

bool WebSocketRawServer::ReadRequest() {
    const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
    while (fd_ < 0 && std::chrono::steady_clock::now() < deadline) {
        // The listener is non-blocking: with no client waiting, accept4 fails at once and pump_
        // gets its turn to bring the connection about.
        fd_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd_ < 0) pump_();
    }
    if (fd_ < 0) return false;
    size_t end = std::string::npos;
    while ((end = input_.find("\r\n\r\n")) == std::string::npos && !eof_ &&
           std::chrono::steady_clock::now() < deadline) {
        // One byte more than is buffered means "anything new"; the search for the blank line then
        // runs again.
        Fill(input_.size() + 1);
    }
    if (end == std::string::npos) return false;
    // The blank line stays in request_, so Upgrade finds a line end after the key. Bytes behind it
    // remain in input_ for ReadFrame.
    request_ = input_.substr(0, end + 4);
    input_.erase(0, end + 4);
    return true;
}

bool WebSocketRawServer::Upgrade() {
    const std::string header = "Sec-WebSocket-Key: ";
    const size_t start = request_.find(header);
    if (start == std::string::npos) return false;
    const size_t from = start + header.size();
    const std::string key = request_.substr(from, request_.find("\r\n", from) - from);
    return SendRaw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Accept: " +
                   AcceptKey(key) + "\r\n\r\n");
}

bool WebSocketRawServer::SendRaw(const std::string& bytes) {
    size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
    while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t wrote = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<size_t>(wrote);
        } else if (wrote < 0 && !WouldBlock()) {
            return false;
        } else {
            // A full send buffer drains only as the client reads, so the client must run before
            // the next try.
            pump_();
        }
    }
    return sent == bytes.size();
}

bool WebSocketRawServer::SendFrame(uint8_t opcode, const std::string& payload, bool masked) {
    std::string frame;
    // 0x80 is the FIN bit, so each frame goes out as a final one: Text starts with 0x81, Binary
    // with 0x82.
    frame += static_cast<char>(0x80 | opcode);
    const uint8_t maskBit = masked ? 0x80 : 0;
    if (payload.size() < 126) {
        frame += static_cast<char>(maskBit | payload.size());
    } else {
        // 126 announces a 16-bit length that follows high byte first: 300 bytes are sent as 0x01
        // 0x2C.
        frame += static_cast<char>(maskBit | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xFF);
    }
    if (masked) {
        frame.append(reinterpret_cast<const char*>(kMask), 4);
        for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ kMask[i % 4]);
    } else {
        frame += payload;
    }
    return SendRaw(frame);
}

// The count is the total wanted in input_, including what is already there, so data that arrived
// before the client closed can still be read once eof_ is set. A single recv may bring in more
// than was asked for.
bool WebSocketRawServer::Fill(size_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitCap;
    while (input_.size() < bytes && !eof_ && std::chrono::steady_clock::now() < deadline) {
        char buffer[65536];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            input_.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || !WouldBlock()) {
            eof_ = true;
        } else {
            pump_();
        }
    }
    return input_.size() >= bytes;
}

// Removes nothing from input_ until the whole frame is buffered, so a Fill that times out leaves
// the partial frame in place for another call.
std::optional<WebSocketRawServer::Frame> WebSocketRawServer::ReadFrame() {
    if (!Fill(2)) return std::nullopt;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(input_[i]); };
    size_t length = byte(1) & 0x7F;
    size_t header = 2;
    if (length == 126) {
        if (!Fill(4)) return std::nullopt;
        // With bytes 0x01 and 0x2C this gives 256 + 44 = 300. The header is then 4 bytes, or 8
        // once the mask key is added.
        length = (size_t{byte(2)} << 8) | byte(3);
        header = 4;
    } else if (length == 127) {
        if (!Fill(10)) return std::nullopt;
        length = 0;
        for (size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
        header = 10;
    }
    const bool masked = (byte(1) & 0x80) != 0;
    const size_t maskAt = header;
    if (masked) header += 4;
    if (!Fill(header + length)) return std::nullopt;
    Frame frame{static_cast<uint8_t>(byte(0) & 0x0F), input_.substr(header, length)};
    if (masked) {
        // XOR with the same key byte undoes the masking. The key is read from input_, so the erase
        // has to come afterwards.
        for (size_t i = 0; i < length; ++i) frame.payload[i] = static_cast<char>(frame.payload[i] ^ input_[maskAt + i % 4]);
    }
    input_.erase(0, header + length);
    return frame;
}

// Throws away whatever still arrives. Each arrival starts a new capped wait, and since Fill
// returns false for a timeout as well as for the end, eof_ tells the two apart.
bool WebSocketRawServer::WaitForEnd() {
    while (Fill(input_.size() + 1)) input_.clear();
    return eof_;
}
