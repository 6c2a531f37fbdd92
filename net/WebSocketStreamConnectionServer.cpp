// The server's end: the answer to the upgrade on an accepted socket.
#include "net/TcpLayerStream.h"
#include "net/WebSocketStreamConnection.h"

namespace websocket = boost::beast::websocket;

std::shared_ptr<WebSocketConnection> WebSocketConnection::Accept(boost::asio::ip::tcp::socket socket, Options options,
                                                                 Handlers handlers) {
    boost::system::error_code ignored;
    // Sends small frames at once instead of letting TCP gather them. A failure costs only delay,
    // so it does not refuse the connection.
    socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    auto connection = std::make_shared<WebSocketStreamConnection>(
        std::move(options), std::move(handlers), std::make_unique<TcpLayerStream>(std::move(socket)));
    // Must come after make_shared: Accept calls Self(), and shared_from_this needs an owner
    // already in place.
    connection->Accept();
    return connection;
}

void WebSocketStreamConnection::Accept() {
    Configure(Settings().handshakeTimeout);
    ws_.set_option(
        websocket::stream_base::decorator([product = Settings().product](websocket::response_type& response) {
            response.set(boost::beast::http::field::server, product);
        }));
    // The handler keeps the connection alive until the answer is complete, even if the caller
    // drops its pointer.
    ws_.async_accept([self = Self()](const boost::system::error_code& error) { self->Opened(error); });
}
