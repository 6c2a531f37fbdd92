#pragma once
// A WebSocketConnection over Boost.Beast's WebSocket stream on a WebSocketLayer. Only net/ and the
// fuzz targets include this header: Beast is slow to compile, so its WebSocket operations are
// compiled in three files, one per concern (WebSocketStreamConnection.cpp for frames and closing,
// ...Client.cpp for the client's upgrade, ...Server.cpp for the server's).
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <string>
#include <utility>

#include "net/WebSocketConnection.h"
#include "net/WebSocketLayer.h"

class WebSocketStreamConnection final : public WebSocketConnection {
public:
    WebSocketStreamConnection(Options options, Handlers handlers, std::unique_ptr<WebSocketLayer::Stream> stream);

    WebSocketLayer::Stream& Lower() { return ws_.next_layer().Lower(); }
    using WebSocketConnection::Ended;

    // The client's upgrade on a stream that is connected.
    void Upgrade(const std::string& hostHeader, const std::string& path);
    // The server's answer to the upgrade.
    void Accept();

private:
    std::shared_ptr<WebSocketStreamConnection> Self() {
        return std::static_pointer_cast<WebSocketStreamConnection>(shared_from_this());
    }
    void Configure(std::chrono::milliseconds handshakeTimeout);
    void Opened(const boost::system::error_code& error);

    void ReadFrame() override;
    void WriteFrame(const SharedFrame& frame) override;
    void WriteClose(CloseCode code, const std::string& reason, std::chrono::milliseconds timeout) override;
    void CloseSocket() override;
    void Post(std::function<void()> action) override;
    std::pair<uint16_t, std::string> PeerClose() const override;

    std::shared_ptr<WebSocketUpgradeScreen> screen_;
    boost::beast::websocket::stream<WebSocketLayer> ws_;
    boost::beast::flat_buffer inbox_;
};
