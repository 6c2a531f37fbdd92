#pragma once
// An in-memory WebSocketLayer stream for the WebSocket fuzz targets: what the connection writes
// goes to `written`, what it reads is whatever the target appends, and the end of the input is
// the end of the connection. No sockets, no time: every input runs to its end in a few polls.
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "net/WebSocketLayer.h"
#include "net/WebSocketStreamConnection.h"

class WebSocketFuzzStream final : public WebSocketLayer::Stream {
public:
    WebSocketFuzzStream(boost::asio::io_context& io, boost::beast::test::stream& written) : stream_(io) {
        stream_.connect(written);
    }

    // The peer's bytes, then the end of the connection.
    void Deliver(std::string_view bytes) {
        stream_.append(boost::beast::string_view(bytes.data(), bytes.size()));
        stream_.close_remote();
    }

    WebSocketLayer::executor_type Executor() override { return stream_.get_executor(); }
    void ReadSome(boost::asio::mutable_buffer into, WebSocketLayer::Completion done) override {
        stream_.async_read_some(into, [done = std::move(done)](const boost::system::error_code& error,
                                                               std::size_t bytes) mutable { done(error, bytes); });
    }
    void WriteSome(const WebSocketLayer::Buffers& from, WebSocketLayer::Completion done) override {
        stream_.async_write_some(from, [done = std::move(done)](const boost::system::error_code& error,
                                                                std::size_t bytes) mutable { done(error, bytes); });
    }
    void Close() override { stream_.close(); }

private:
    boost::beast::test::stream stream_;
};

// One connection over a WebSocketFuzzStream, run until nothing is left to do.
struct WebSocketFuzzRun {
    explicit WebSocketFuzzRun(WebSocketConnection::Role role) : written(io) {
        WebSocketConnection::Options options;
        options.role = role;
        options.component = "fuzz";
        options.peer = "the peer";
        options.product = "fuzz";
        options.maxIncomingFrameBytes = 64 * 1024;
        options.maxQueuedBytes = 64 * 1024;
        WebSocketConnection::Handlers handlers;
        // Once open, a frame to the peer, and the goodbye when asked for.
        handlers.opened = [this] {
            opened = true;
            connection->Send(MakeSharedFrame("{\"kind\":\"ping\",\"time\":1}"));
            if (closeWhenOpen) connection->Close(WebSocketConnection::CloseCode::Normal, "fuzz done");
        };
        handlers.frame = [this](std::string_view) { ++frames; };
        handlers.ended = [this](const std::string&, bool) { ended = true; };
        auto owned = std::make_unique<WebSocketFuzzStream>(io, written);
        stream = owned.get();
        connection = std::make_shared<WebSocketStreamConnection>(options, std::move(handlers), std::move(owned));
    }

    ~WebSocketFuzzRun() {
        connection->Abandon();
        Drain();
        connection.reset();
        Drain();
    }

    // Runs what is ready; the input ends in EOF, so nothing waits on a time-out.
    void Drain() {
        io.restart();
        for (int i = 0; i < 100'000 && io.poll() > 0; ++i) {
        }
    }

    boost::asio::io_context io;
    boost::beast::test::stream written;
    WebSocketFuzzStream* stream = nullptr;
    std::shared_ptr<WebSocketStreamConnection> connection;
    bool closeWhenOpen = false;
    bool opened = false;
    bool ended = false;
    int frames = 0;
};
