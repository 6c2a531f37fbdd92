#pragma once
// A WebSocketLayer stream over TLS over TCP, and the client's way to it: connect, then the TLS
// handshake, checking the service's certificate against its host name.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "net/TcpLayerStream.h"

class TlsLayerStream final : public WebSocketLayer::Stream {
public:
    TlsLayerStream(boost::asio::io_context& io, boost::asio::ssl::context& tls) : stream_(io, tls) {}

    void Connect(const std::string& host, uint16_t port, TcpLayerStream::Connected done);

    WebSocketLayer::executor_type Executor() override { return stream_.get_executor(); }
    void ReadSome(boost::asio::mutable_buffer into, WebSocketLayer::Completion done) override;
    void WriteSome(const WebSocketLayer::Buffers& from, WebSocketLayer::Completion done) override;
    void Close() override;

private:
    void Handshake(const std::string& host, const TcpLayerStream::Connected& done);

    boost::beast::ssl_stream<boost::beast::tcp_stream> stream_;
    std::optional<boost::asio::ip::tcp::resolver> resolver_;
};
