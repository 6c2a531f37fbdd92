// libFuzzer target for HttpBackendGateway: the input is the back end's whole reply to one call,
// written by a listener on 127.0.0.1 that the target opens once and reuses for every input, then
// the connection's end. Whatever comes, the gateway must give exactly one answer, within its
// limits. Each input gets a gateway of its own, so no connection is kept from one input to the next.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "service/HttpBackendGateway.h"

namespace {
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }

    uint16_t Port() const { return port_; }
    int Accept() const { return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// The back end's end of one call: reads the request, writes the reply, then ends its sending.
struct Peer {
    int fd = -1;
    size_t written = 0;
    bool ended = false;

    void MoveOn(const uint8_t* reply, size_t size) {
        char request[4096];
        while (read(fd, request, sizeof request) > 0) {
        }
        if (written < size) {
            const ssize_t sent = send(fd, reply + written, size - written, MSG_NOSIGNAL);
            if (sent > 0) {
                written += static_cast<size_t>(sent);
            } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                written = size;  // the gateway has gone
            }
        } else if (!ended) {
            shutdown(fd, SHUT_WR);
            ended = true;
        }
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Listener listener;
    static const bool quiet = [] {
        Log::SetMinimumLevel(LogLevel::Error);
        return true;
    }();
    (void)quiet;
    HttpBackendGateway::Options options;
    options.timeout = std::chrono::seconds(2);
    options.connectTimeout = std::chrono::seconds(1);
    options.maxAnswerBytes = 2048;
    options.maxHeaderBytes = 1024;
    options.maxConnections = 1;
    int answers = 0;
    std::optional<int> returnCode;
    std::string answer;
    Peer peer;
    {
        HttpBackendGateway gateway("http://127.0.0.1:" + std::to_string(listener.Port()), options);
        gateway.Call("Fuzz", {{"UserId", "1"}}, [&](int code, std::string text, std::string) {
            ++answers;
            returnCode = code;
            answer = std::move(text);
        });
        // Ends by the answer; the gateway's own time-out bounds it.
        while (!returnCode) {
            gateway.Poll(0);
            if (peer.fd < 0) peer.fd = listener.Accept();
            if (peer.fd >= 0) peer.MoveOn(data, size);
        }
        for (int i = 0; i < 3; ++i) gateway.Poll(0);
    }
    if (peer.fd >= 0) close(peer.fd);
    if (answers != 1) std::abort();
    if (answer.size() > options.maxAnswerBytes) std::abort();
    return 0;
}
