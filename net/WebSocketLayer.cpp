/*
 * Sends reads straight to the stream once the upgrade has passed; until then a wrapper shows the
 * bytes to the screen first, whose error replaces success.
 */
#include "net/WebSocketLayer.h"

#include <string_view>

void WebSocketLayer::ReadSome(boost::asio::mutable_buffer into, Completion done) {
    if (screen_->Passed()) {
        stream_->ReadSome(into, std::move(done));
        return;
    }
    stream_->ReadSome(into, Completion([screen = screen_, into, done = std::move(done)](
                                           boost::system::error_code error, std::size_t bytes) mutable {
        // Asked again, since the state may change while reading.
        if (!error && !screen->Passed()) {
            error = screen->Feed(std::string_view(static_cast<const char*>(into.data()), bytes));
        }
        done(error, bytes);
    }));
}
