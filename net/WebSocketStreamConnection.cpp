/*
 * Carries out the frame and close operations of a WebSocketConnection as asynchronous calls on a
 * Beast stream. The completion handlers hold a shared pointer from Self(), so the connection
 * outlives the operation, and report to the base class. Reads chain themselves for as long as
 * FrameRead asks for more, while a write starts once per WriteFrame call.
 */
#include "net/WebSocketStreamConnection.h"

namespace websocket = boost::beast::websocket;

// Settings() is read because options has already been moved into the base. The screen is shared
// with the layer under ws_, so Opened can read its finding; screen_ must stay declared before ws_,
// which is built from it.
WebSocketStreamConnection::WebSocketStreamConnection(Options options, Handlers handlers,
                                                     std::unique_ptr<WebSocketLayer::Stream> stream)
    : WebSocketConnection(std::move(options), std::move(handlers)),
      screen_(std::make_shared<WebSocketUpgradeScreen>(Settings().role == Role::Client
                                                           ? WebSocketUpgradeScreen::Side::Response
                                                           : WebSocketUpgradeScreen::Side::Request,
                                                       Settings().maxUpgradeHeaderBytes,
                                                       Settings().maxUpgradeBodyBytes)),
      ws_(std::move(stream), screen_) {}

// Fills in the whole group, because set_option replaces it as one. An idleTimeout of zero or less
// turns off both the idle limit and the pings.
void WebSocketStreamConnection::Configure(std::chrono::milliseconds handshakeTimeout) {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = handshakeTimeout;
    const bool idle = Settings().idleTimeout.count() > 0;
    timeouts.idle_timeout = idle ? Settings().idleTimeout : websocket::stream_base::none();
    timeouts.keep_alive_pings = idle;
    ws_.set_option(timeouts);
    ws_.read_message_max(Settings().maxIncomingFrameBytes);
}

void WebSocketStreamConnection::Opened(const boost::system::error_code& error) {
    if (!error) ws_.text(true);
    Upgraded(error, screen_->Finding());
}

void WebSocketStreamConnection::ReadFrame() {
    ws_.async_read(inbox_, [self = Self()](const boost::system::error_code& error, std::size_t) {
        const auto data = self->inbox_.cdata();
        const bool more = self->FrameRead(error, self->ws_.got_text(),
                                          std::string_view(static_cast<const char*>(data.data()), data.size()));
        // Only now may the buffer be emptied: the view given to FrameRead points into it. Left
        // full, it would put this message in front of the next.
        self->inbox_.consume(self->inbox_.size());
        if (more) self->ReadFrame();
    });
}

void WebSocketStreamConnection::WriteFrame(const SharedFrame& frame) {
    // The handler's copy of frame keeps the bytes alive until the write completes, as an asio
    // buffer does not own them.
    ws_.async_write(boost::asio::buffer(*frame),
                    [self = Self(), frame](const boost::system::error_code& error, std::size_t) {
                        self->FrameWritten(error);
                    });
}

void WebSocketStreamConnection::WriteClose(CloseCode code, const std::string& reason,
                                           std::chrono::milliseconds timeout) {
    // The close handshake runs on the handshake time-out.
    Configure(timeout);
    ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                    [self = Self()](const boost::system::error_code&) { self->CloseWritten(); });
}

void WebSocketStreamConnection::CloseSocket() { ws_.next_layer().Close(); }

void WebSocketStreamConnection::Post(std::function<void()> action) {
    boost::asio::post(ws_.get_executor(), std::move(action));
}

std::pair<uint16_t, std::string> WebSocketStreamConnection::PeerClose() const {
    const auto& reason = ws_.reason();
    return {static_cast<uint16_t>(reason.code), std::string(reason.reason.data(), reason.reason.size())};
}
