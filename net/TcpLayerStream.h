#pragma once
// A WebSocketLayer stream over TCP, and the client's way to it: resolve, then connect.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/WebSocketLayer.h"

class TcpLayerStream final : public WebSocketLayer::Stream {
public:
    // Called with an empty text once connected, else with why not.
    using Connected = std::function<void(const std::string& failure)>;

    explicit TcpLayerStream(boost::asio::io_context& io) : stream_(io) {}
    explicit TcpLayerStream(boost::asio::ip::tcp::socket socket) : stream_(std::move(socket)) {}

    // Resolves the host unless it is an IP address, and connects. TLS connects the same way.
    static void Connect(boost::beast::tcp_stream& stream, std::optional<boost::asio::ip::tcp::resolver>& resolver,
                        const std::string& host, uint16_t port, Connected done);
    void Connect(const std::string& host, uint16_t port, Connected done) {
        Connect(stream_, resolver_, host, port, std::move(done));
    }

    WebSocketLayer::executor_type Executor() override { return stream_.get_executor(); }
    void ReadSome(boost::asio::mutable_buffer into, WebSocketLayer::Completion done) override;
    void WriteSome(const WebSocketLayer::Buffers& from, WebSocketLayer::Completion done) override;
    void Close() override;

private:
    boost::beast::tcp_stream stream_;
    std::optional<boost::asio::ip::tcp::resolver> resolver_;
};
