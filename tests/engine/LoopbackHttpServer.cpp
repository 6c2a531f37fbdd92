/*
 * Accepts connections on a loopback port and, whenever Poll is called, moves each one as far as
 * its non-blocking socket allows. Serve gathers input until RequestComplete is satisfied, records
 * the request once, then closes the connection, keeps quiet or queues the reply and sends what the
 * socket takes. A descriptor of -1 marks a finished connection, which Poll removes after serving
 * them all.
 */
#include "tests/engine/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind picks a free one; getsockname then reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("loopback server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    for (auto& connection : connections_) ::close(connection.fd);
    ::close(listener_);
}

std::string LoopbackHttpServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string LoopbackHttpServer::Reply(int status, const std::string& contentType, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

bool LoopbackHttpServer::RequestComplete(const std::string& in) {
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    size_t bodyLength = 0;
    const size_t header = in.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", and strtoul stops at the line's \r. With the blank
    // line found at 50 and a stated length of 5, the request is whole at 59 bytes.
    if (header != std::string::npos && header < end) bodyLength = std::strtoul(in.c_str() + header + 16, nullptr, 10);
    return in.size() >= end + 4 + bodyLength;
}

void LoopbackHttpServer::Poll() {
    for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        ++accepted;
        Connection connection;
        connection.fd = fd;
        connections_.push_back(std::move(connection));
    }
    for (auto& connection : connections_) Serve(connection);
    // Erasing waits until the loop above is done, because removing an element during it would
    // invalidate its iterators.
    std::erase_if(connections_, [](const Connection& connection) { return connection.fd < 0; });
}

void LoopbackHttpServer::Serve(Connection& connection) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            connection.in.append(buffer, static_cast<size_t>(got));
            continue;
        }
        // Zero means the client closed its side. EAGAIN only means that nothing more has arrived
        // yet, so the connection is kept for the next Poll.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ++closedByClient;
            ::close(connection.fd);
            connection.fd = -1;
            return;
        }
        break;
    }
    if (!connection.answered && RequestComplete(connection.in)) {
        connection.answered = true;
        requests.push_back(connection.in);
        if (behaviour == Behaviour::Drop) {
            ::close(connection.fd);
            connection.fd = -1;
            return;
        }
        if (behaviour == Behaviour::Answer) connection.out = reply;
    }
    while (connection.sent < connection.out.size()) {
        // MSG_NOSIGNAL makes sending to a client that has gone return an error instead of raising
        // SIGPIPE, which would end the test process.
        const ssize_t put = ::send(connection.fd, connection.out.data() + connection.sent,
                                   connection.out.size() - connection.sent, MSG_NOSIGNAL);
        // When the socket's buffer is full, `sent` keeps the position and a later Poll carries on
        // from there.
        if (put <= 0) return;
        connection.sent += static_cast<size_t>(put);
    }
    // Only the sending side is shut: the client sees the end of the answer, while the open
    // descriptor lets a later recv notice the client's own close and count it.
    if (connection.answered && !connection.out.empty() && connection.sent == connection.out.size()) {
        ::shutdown(connection.fd, SHUT_WR);
    }
}
