// The client's end: connecting over TCP or TLS, then the upgrade.
#include "net/TcpLayerStream.h"
#include "net/TlsLayerStream.h"
#include "net/WebSocketStreamConnection.h"

namespace websocket = boost::beast::websocket;

namespace {
// Returns a connection even if connecting fails; the failure then reaches it through Fail. The
// args are lvalue references, so io and the TLS context are passed on, not copied.
template <class Lower, class... Args>
std::shared_ptr<WebSocketConnection> ConnectOver(const WebSocketConnection::Target& target,
                                                 WebSocketConnection::Options options,
                                                 WebSocketConnection::Handlers handlers, Args&... args) {
    auto stream = std::make_unique<Lower>(args...);
    // Taken before the move: the stream stays at the same address, from then on owned by the
    // connection.
    Lower& lower = *stream;
    auto connection = std::make_shared<WebSocketStreamConnection>(std::move(options), std::move(handlers),
                                                                  std::move(stream));
    const bool ipv6 = target.host.find(':') != std::string::npos;
    // A colon in the host marks an IPv6 address, which needs brackets to keep its colons apart
    // from the port's: "::1" and 8080 give "[::1]:8080".
    const std::string hostHeader = (ipv6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
    lower.Connect(target.host, target.port, [connection, hostHeader, path = target.path](const std::string& failure) {
        // The connection may have ended while it was still connecting; it must then neither
        // upgrade nor fail a second time.
        if (connection->Ended()) return;
        if (failure.empty()) {
            connection->Upgrade(hostHeader, path);
        } else {
            connection->Fail(failure);
        }
    });
    return connection;
}
}  // namespace

std::shared_ptr<WebSocketConnection> WebSocketConnection::Connect(boost::asio::io_context& io,
                                                                  boost::asio::ssl::context* tls, Target target,
                                                                  Options options, Handlers handlers) {
    if (tls) return ConnectOver<TlsLayerStream>(target, std::move(options), std::move(handlers), io, *tls);
    return ConnectOver<TcpLayerStream>(target, std::move(options), std::move(handlers), io);
}

void WebSocketStreamConnection::Upgrade(const std::string& hostHeader, const std::string& path) {
    Configure(Settings().handshakeTimeout);
    // Set before the handshake starts, since the decorator edits the request as it is built. It
    // carries its own copy of the product name.
    ws_.set_option(websocket::stream_base::decorator([product = Settings().product](websocket::request_type& request) {
        request.set(boost::beast::http::field::user_agent, product);
    }));
    ws_.async_handshake(hostHeader, path, [self = Self()](const boost::system::error_code& error) {
        self->Opened(error);
    });
}
