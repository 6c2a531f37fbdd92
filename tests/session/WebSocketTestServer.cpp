/*
 * Accepts clients on a loopback port and runs a server-role WebSocketStreamConnection for each,
 * over plain TCP or TLS. Each client gets the next index, which names the same client in peers_,
 * where the handlers record what happens, and in connections_, through which the test sends and
 * closes. Completion handlers run only inside Poll, on the caller's thread, so nothing is accepted
 * or received between polls. Entries are never removed, so an index stays valid after its client
 * has gone.
 */
#include "tests/session/WebSocketTestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <functional>

#include "net/TcpLayerStream.h"
#include "net/WebSocketStreamConnection.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {
// The server's end of TLS.
class TlsServerStream final : public WebSocketLayer::Stream {
public:
    TlsServerStream(tcp::socket socket, asio::ssl::context& tls) : stream_(std::move(socket), tls) {}

    // Has to complete before WebSocket traffic starts on this stream; done receives false on any
    // TLS error.
    void Handshake(std::function<void(bool)> done) {
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [done](const boost::system::error_code& error) { done(!error); });
    }

    WebSocketLayer::executor_type Executor() override { return stream_.get_executor(); }
    void ReadSome(asio::mutable_buffer into, WebSocketLayer::Completion done) override {
        stream_.async_read_some(into, [done = std::move(done)](const boost::system::error_code& error,
                                                               size_t bytes) mutable { done(error, bytes); });
    }
    void WriteSome(const WebSocketLayer::Buffers& from, WebSocketLayer::Completion done) override {
        stream_.async_write_some(from, [done = std::move(done)](const boost::system::error_code& error,
                                                                size_t bytes) mutable { done(error, bytes); });
    }
    // Closes the TCP socket underneath without a TLS shutdown, and ignores the error since there
    // is nothing left to do about it.
    void Close() override {
        boost::system::error_code ignored;
        stream_.next_layer().socket().close(ignored);
    }

private:
    beast::ssl_stream<beast::tcp_stream> stream_;
};
}  // namespace

class WebSocketTestServer::Impl {
public:
    Impl(WebSocketTestServer& owner, const std::string& certificateFile, const std::string& keyFile)
        : owner_(owner) {
        // tls_ stays null for a plain server, and that null is what Accept and Address check
        // later. The file loaders throw when a file can't be used, so construction fails rather
        // than falling back to plain TCP.
        if (!certificateFile.empty()) {
            tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            tls_->use_certificate_chain_file(certificateFile);
            tls_->use_private_key_file(keyFile, asio::ssl::context::pem);
        }
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(endpoint.protocol());
        acceptor_.bind(endpoint);
        acceptor_.listen();
        Accept();
    }

    // Takes one client and then arms itself again, so there is one accept pending at a time. An
    // error ends the chain.
    void Accept() {
        acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
            if (error) return;
            // The peer entry is added here and the connection in Make, within the same handler
            // run, which keeps both vectors in step.
            const size_t index = peers_.size();
            peers_.emplace_back();
            if (tls_) {
                auto stream = std::make_unique<TlsServerStream>(std::move(socket), *tls_);
                // Taken before the move, which leaves stream empty; the object itself stays at the
                // same address.
                TlsServerStream& tls = *stream;
                auto connection = Make(index, std::move(stream));
                tls.Handshake([this, index, connection](bool secured) {
                    if (secured) {
                        connection->Accept();
                    } else {
                        // The WebSocket side was never started for this client, so the end is
                        // recorded here, and open has never become true.
                        peers_[index].ended = true;
                        connection->Abandon();
                    }
                });
            } else {
                Make(index, std::make_unique<TcpLayerStream>(std::move(socket)))->Accept();
            }
            Accept();
        });
    }

    std::shared_ptr<WebSocketStreamConnection> Make(size_t index, std::unique_ptr<WebSocketLayer::Stream> stream) {
        WebSocketConnection::Options options;
        options.role = WebSocketConnection::Role::Server;
        options.component = "WebSocketTestServer";
        options.peer = "client " + std::to_string(index);
        options.product = "test-server";
        // 64 << 20 is 67,108,864 bytes, or 64 MiB.
        options.maxIncomingFrameBytes = 64u << 20;
        WebSocketConnection::Handlers handlers;
        // The handlers capture the index, not a reference to the Peer, because peers_ may
        // reallocate when another client is accepted.
        handlers.opened = [this, index] { peers_[index].open = true; };
        handlers.frame = [this, index](std::string_view frame) {
            peers_[index].frames.emplace_back(frame);
            // echo is read for each frame, so a test can switch it at any time. The connection is
            // already in connections_, since Make adds it before Accept is called on it.
            if (owner_.echo) connections_[index]->Send(MakeSharedFrame(std::string(frame)));
        };
        handlers.ended = [this, index](const std::string& reason, bool) {
            peers_[index].ended = true;
            peers_[index].open = false;
            peers_[index].endReason = reason;
        };
        auto connection = std::make_shared<WebSocketStreamConnection>(options, std::move(handlers), std::move(stream));
        connections_.push_back(connection);
        return connection;
    }

    WebSocketTestServer& owner_;
    std::unique_ptr<asio::ssl::context> tls_;
    // Declared before acceptor_ and connections_, so it is destroyed after them, and after tls_ so
    // that the TLS context outlasts it. The 1 is a hint that a single thread runs it.
    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    std::vector<WebSocketTestServer::Peer> peers_;
    std::vector<std::shared_ptr<WebSocketStreamConnection>> connections_;
};

WebSocketTestServer::WebSocketTestServer() : WebSocketTestServer("", "") {}

WebSocketTestServer::WebSocketTestServer(const std::string& certificateFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>(*this, certificateFile, keyFile)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
WebSocketTestServer::~WebSocketTestServer() = default;

// The acceptor was bound to port 0, so the port the system chose is asked for here.
uint16_t WebSocketTestServer::Port() const { return impl_->acceptor_.local_endpoint().port(); }

std::string WebSocketTestServer::Address() const {
    return std::string(impl_->tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(Port());
}

// Runs the handlers that are ready and returns without waiting. An io_context that ran out of work
// stays stopped, and poll would then do nothing until it is restarted.
void WebSocketTestServer::Poll() {
    if (impl_->io_.stopped()) impl_->io_.restart();
    impl_->io_.poll();
}

// The reference shows later changes too, but a reference to a single Peer may dangle after a Poll
// that accepts another client.
const std::vector<WebSocketTestServer::Peer>& WebSocketTestServer::Peers() const { return impl_->peers_; }

// at() throws std::out_of_range when that client hasn't been accepted yet, so poll until Peers()
// has grown far enough.
void WebSocketTestServer::Send(size_t peer, std::string frame) {
    impl_->connections_.at(peer)->Send(MakeSharedFrame(std::move(frame)));
}

void WebSocketTestServer::Close(size_t peer, const std::string& reason) {
    impl_->connections_.at(peer)->Close(WebSocketConnection::CloseCode::GoingAway, reason);
}

void WebSocketTestServer::Drop(size_t peer) { impl_->connections_.at(peer)->Abandon(); }
