#include "tests/session/WebSocketTestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <type_traits>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
class Session {
public:
    virtual ~Session() = default;
    virtual void Send(std::string frame, bool binary) = 0;
    virtual void Close(const std::string& reason) = 0;
    virtual void Drop() = 0;
};

template <bool Secure>
class SessionOf final : public Session, public std::enable_shared_from_this<SessionOf<Secure>> {
    using Layer = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

public:
    SessionOf(tcp::socket socket, asio::ssl::context* tls, std::vector<WebSocketTestServer::Peer>& peers,
              size_t index, const bool& echo)
        : ws_(Make(std::move(socket), tls)), peers_(peers), index_(index), echo_(echo) {}

    void Start() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (Secure) {
            ws_.next_layer().async_handshake(asio::ssl::stream_base::server,
                                             [self = this->shared_from_this()](const beast::error_code& ec) {
                                                 if (ec) {
                                                     self->Peer().ended = true;
                                                     self->Drop();
                                                     return;
                                                 }
                                                 self->Upgrade();
                                             });
        } else {
            Upgrade();
        }
    }

    void Send(std::string frame, bool binary) override {
        outbox_.push_back({std::move(frame), binary});
        if (outbox_.size() == 1) WriteNext();
    }

    void Close(const std::string& reason) override {
        ws_.async_close(websocket::close_reason(websocket::close_code::going_away, reason),
                        [self = this->shared_from_this()](const beast::error_code&) { self->Peer().ended = true; });
    }

    void Drop() override {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    static websocket::stream<Layer> Make(tcp::socket socket, asio::ssl::context* tls) {
        if constexpr (Secure) {
            return websocket::stream<Layer>(std::move(socket), *tls);
        } else {
            (void)tls;
            return websocket::stream<Layer>(std::move(socket));
        }
    }

    WebSocketTestServer::Peer& Peer() { return peers_[index_]; }

    void Upgrade() {
        ws_.async_accept([self = this->shared_from_this()](const beast::error_code& ec) {
            if (ec) {
                self->Peer().ended = true;
                self->Drop();
                return;
            }
            self->Peer().open = true;
            self->Read();
        });
    }

    void Read() {
        ws_.async_read(inbox_, [self = this->shared_from_this()](const beast::error_code& ec, size_t) {
            if (ec) {
                auto& peer = self->Peer();
                peer.ended = true;
                peer.open = false;
                const auto& reason = self->ws_.reason().reason;
                peer.closeReason.assign(reason.data(), reason.size());
                return;
            }
            std::string frame = beast::buffers_to_string(self->inbox_.data());
            self->inbox_.consume(self->inbox_.size());
            self->Peer().frames.push_back(frame);
            if (self->echo_) self->Send(std::move(frame), false);
            self->Read();
        });
    }

    void WriteNext() {
        ws_.binary(outbox_.front().second);
        ws_.async_write(asio::buffer(outbox_.front().first),
                        [self = this->shared_from_this()](const beast::error_code& ec, size_t) {
                            if (ec) return;
                            self->outbox_.pop_front();
                            if (!self->outbox_.empty()) self->WriteNext();
                        });
    }

    websocket::stream<Layer> ws_;
    std::vector<WebSocketTestServer::Peer>& peers_;
    size_t index_;
    const bool& echo_;
    beast::flat_buffer inbox_;
    std::deque<std::pair<std::string, bool>> outbox_;
};
}  // namespace

class WebSocketTestServer::Impl {
public:
    Impl(WebSocketTestServer& owner, const std::string& certificateFile, const std::string& keyFile)
        : owner_(owner) {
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

    void Accept() {
        acceptor_.async_accept([this](const beast::error_code& ec, tcp::socket socket) {
            if (ec) return;
            peers_.emplace_back();
            std::shared_ptr<Session> session;
            if (tls_) {
                auto secure = std::make_shared<SessionOf<true>>(std::move(socket), tls_.get(), peers_,
                                                                peers_.size() - 1, owner_.echo);
                secure->Start();
                session = secure;
            } else {
                auto plain = std::make_shared<SessionOf<false>>(std::move(socket), nullptr, peers_, peers_.size() - 1,
                                                                owner_.echo);
                plain->Start();
                session = plain;
            }
            sessions_.push_back(session);
            Accept();
        });
    }

    WebSocketTestServer& owner_;
    std::unique_ptr<asio::ssl::context> tls_;
    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    std::vector<WebSocketTestServer::Peer> peers_;
    std::vector<std::shared_ptr<Session>> sessions_;
};

WebSocketTestServer::WebSocketTestServer() : WebSocketTestServer("", "") {}

WebSocketTestServer::WebSocketTestServer(const std::string& certificateFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>(*this, certificateFile, keyFile)) {}

WebSocketTestServer::~WebSocketTestServer() = default;

uint16_t WebSocketTestServer::Port() const { return impl_->acceptor_.local_endpoint().port(); }

std::string WebSocketTestServer::Address() const {
    return std::string(impl_->tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(Port());
}

void WebSocketTestServer::Poll() {
    if (impl_->io_.stopped()) impl_->io_.restart();
    impl_->io_.poll();
}

const std::vector<WebSocketTestServer::Peer>& WebSocketTestServer::Peers() const { return impl_->peers_; }

void WebSocketTestServer::Send(size_t peer, std::string frame, bool binary) {
    impl_->sessions_.at(peer)->Send(std::move(frame), binary);
}

void WebSocketTestServer::Close(size_t peer, const std::string& reason) { impl_->sessions_.at(peer)->Close(reason); }

void WebSocketTestServer::Drop(size_t peer) { impl_->sessions_.at(peer)->Drop(); }
