#include "service/WebSocketServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "service/MultiplayerServiceHost.h"
#include "service/ServiceConnection.h"
#include "net/ServiceFrameCodec.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
// A close frame carries at most 123 bytes of reason; cut on a UTF-8 character boundary.
std::string CloseReasonText(const std::string& reason) {
    constexpr size_t kLimit = 123;
    if (reason.size() <= kLimit) return reason;
    size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    return reason.substr(0, cut);
}

std::string EndpointName(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}
}  // namespace

class WebSocketServer::Impl {
public:
    class Client;

    Impl(MultiplayerServiceHost& host, Options options) : host_(host), options_(options) {}
    ~Impl();

    bool Listen(const std::string& address, uint16_t port);
    uint16_t Port() const { return port_; }
    size_t Poll();
    size_t Wait(std::chrono::milliseconds timeout);
    void CloseAll(const std::string& reason);
    size_t ConnectionCount() const { return clients_.size(); }

    // Called by a client once its handshake is done and when it has ended.
    void OnOpened(Client& client);
    void OnEnded(Client& client, const std::string& reason);

    MultiplayerServiceHost& host_;
    const Options options_;

private:
    void Accept();

    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    uint16_t port_ = 0;
    bool accepting_ = false;
    // Every client from its TCP accept to its end, in the handshake or open.
    std::unordered_map<Client*, std::shared_ptr<Client>> clients_;
};

// One client: handshake, read loop, write queue, close. Handlers hold it alive until they have run.
class WebSocketServer::Impl::Client final : public ServiceConnection, public std::enable_shared_from_this<Client> {
public:
    Client(Impl& server, tcp::socket socket, std::string peer)
        : server_(server), ws_(std::move(socket)), peer_(std::move(peer)) {}

    void Start() {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = server_.options_.handshakeTimeout;
        timeouts.idle_timeout = server_.options_.idleTimeout;
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.read_message_max(server_.options_.maxIncomingFrameBytes);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(beast::http::field::server, "poker-service"); }));
        ws_.async_accept([self = shared_from_this()](const beast::error_code& ec) {
            if (self->ended_) return;
            if (ec) {
                Log::Warning("WebSocketServer: handshake with ", self->peer_, " failed: ", ec.message());
                self->End("handshake failed: " + ec.message());
                return;
            }
            self->ws_.text(true);
            self->open_ = true;
            self->server_.OnOpened(*self);
            if (!self->ended_) self->Read();
        });
    }

    void Send(std::string frame) override {
        if (ended_ || closing_) return;
        if (frame.size() > server_.options_.maxOutgoingFrameBytes) {
            Log::Warning("WebSocketServer: dropping a frame of ", frame.size(), " bytes to ", peer_, " (limit ",
                         server_.options_.maxOutgoingFrameBytes, ")");
            return;
        }
        if (queuedBytes_ + frame.size() > server_.options_.maxQueuedBytes) {
            Log::Warning("WebSocketServer: ", peer_, " does not read its frames; closing");
            CloseWith(websocket::close_code::try_again_later, "too many unread frames");
            return;
        }
        queuedBytes_ += frame.size();
        outbox_.push_back(std::move(frame));
        if (!writing_) WriteNext();
    }

    void Close(const std::string& reason) override { CloseWith(websocket::close_code::policy_error, reason); }

    std::string PeerName() const override { return peer_; }

    void CloseWith(websocket::close_code code, const std::string& reason) {
        if (ended_ || closing_) return;
        closing_ = true;
        closeCode_ = code;
        closeReason_ = reason;
        if (!open_) {
            // Still in the handshake: nothing to say goodbye to.
            End(reason);
            return;
        }
        if (!writing_) StartClose();
    }

    // The server is going away: the host forgets the connection now, while it still exists.
    void Abandon() {
        if (ended_) return;
        ended_ = true;
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        if (accepted_) server_.host_.OnClosed(id_, "the server stopped");
    }

    bool Accepted() const { return accepted_; }
    void SetAccepted(ConnectionId id) {
        accepted_ = true;
        id_ = id;
    }
    ConnectionId Id() const { return id_; }

private:
    void Read() {
        ws_.async_read(inbox_, [self = shared_from_this()](const beast::error_code& ec, size_t) {
            if (self->ended_) return;
            if (ec) {
                self->OnReadError(ec);
                return;
            }
            if (!self->ws_.got_text()) {
                Log::Warning("WebSocketServer: ", self->peer_, " sent a binary frame; closing");
                self->inbox_.consume(self->inbox_.size());
                self->Close("binary frames are not accepted");
                self->Read();
                return;
            }
            const auto data = self->inbox_.cdata();
            if (!self->closing_) {
                self->server_.host_.OnFrame(self->id_,
                                            std::string_view(static_cast<const char*>(data.data()), data.size()));
            }
            self->inbox_.consume(self->inbox_.size());
            if (!self->ended_) self->Read();
        });
    }

    void OnReadError(const beast::error_code& ec) {
        if (closing_) {
            End(closeReason_);
            return;
        }
        std::string reason;
        // A close frame that came in counts even when the TCP teardown after it failed.
        if (ec == websocket::error::closed || ws_.reason().code != websocket::close_code::none) {
            const auto& closed = ws_.reason();
            reason = "closed by the client (" + std::to_string(closed.code) + ")";
            if (!closed.reason.empty()) reason += ": " + std::string(closed.reason.data(), closed.reason.size());
            Log::Info("WebSocketServer: ", peer_, " ", reason);
        } else if (ec == websocket::error::message_too_big) {
            reason = "frame over " + std::to_string(server_.options_.maxIncomingFrameBytes) + " bytes";
            Log::Warning("WebSocketServer: ", peer_, " sent a ", reason, "; closing");
        } else if (ec == websocket::error::bad_frame_payload) {
            reason = "text frame that is not UTF-8";
            Log::Warning("WebSocketServer: ", peer_, " sent a ", reason, "; closing");
        } else if (ec == websocket::condition::protocol_violation) {
            reason = "WebSocket protocol violation: " + ec.message();
            Log::Warning("WebSocketServer: ", peer_, " broke the WebSocket protocol (", ec.message(), "); closing");
        } else {
            reason = "connection lost: " + ec.message();
            Log::Info("WebSocketServer: ", peer_, " ", reason);
        }
        End(reason);
    }

    void WriteNext() {
        if (outbox_.empty()) {
            writing_ = false;
            if (closing_) StartClose();
            return;
        }
        writing_ = true;
        ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](const beast::error_code& ec,
                                                                                     size_t) {
            if (self->ended_) return;
            if (ec) {
                if (!self->closing_) Log::Info("WebSocketServer: sending to ", self->peer_, " failed: ", ec.message());
                self->End(self->closing_ ? self->closeReason_ : "connection lost: " + ec.message());
                return;
            }
            self->queuedBytes_ -= self->outbox_.front().size();
            self->outbox_.pop_front();
            self->WriteNext();
        });
    }

    void StartClose() {
        if (closeStarted_) return;
        closeStarted_ = true;
        ws_.async_close(websocket::close_reason(closeCode_, CloseReasonText(closeReason_)),
                        [self = shared_from_this()](const beast::error_code&) { self->End(self->closeReason_); });
    }

    void End(const std::string& reason) {
        if (ended_) return;
        ended_ = true;
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        server_.OnEnded(*this, reason);
    }

    Impl& server_;
    websocket::stream<beast::tcp_stream> ws_;
    std::string peer_;
    beast::flat_buffer inbox_;
    std::deque<std::string> outbox_;
    size_t queuedBytes_ = 0;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool ended_ = false;
    bool accepted_ = false;
    ConnectionId id_ = 0;
    websocket::close_code closeCode_ = websocket::close_code::normal;
    std::string closeReason_;
};

WebSocketServer::Impl::~Impl() {
    auto remaining = std::move(clients_);
    clients_.clear();
    for (const auto& entry : remaining) entry.second->Abandon();
}

bool WebSocketServer::Impl::Listen(const std::string& address, uint16_t port) {
    boost::system::error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error) {
        Log::Warning("WebSocketServer: \"", address, "\" is not an IP address");
        return false;
    }
    const tcp::endpoint endpoint(ip, port);
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        Log::Warning("WebSocketServer: cannot listen on ", EndpointName(endpoint), ": ", error.message());
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        return false;
    }
    port_ = acceptor_.local_endpoint().port();
    accepting_ = true;
    Accept();
    return true;
}

void WebSocketServer::Impl::Accept() {
    acceptor_.async_accept([this](const beast::error_code& ec, tcp::socket socket) {
        if (!accepting_) return;
        if (ec) {
            Log::Warning("WebSocketServer: accepting a connection failed: ", ec.message());
        } else {
            boost::system::error_code endpointError;
            const auto remote = socket.remote_endpoint(endpointError);
            const std::string peer = endpointError ? "unknown peer" : EndpointName(remote);
            if (clients_.size() >= options_.maxConnections) {
                Log::Warning("WebSocketServer: refusing ", peer, ": ", options_.maxConnections,
                             " connections already");
                boost::system::error_code ignored;
                socket.close(ignored);
            } else {
                auto client = std::make_shared<Client>(*this, std::move(socket), peer);
                clients_.emplace(client.get(), client);
                client->Start();
            }
        }
        Accept();
    });
}

void WebSocketServer::Impl::OnOpened(Client& client) {
    client.SetAccepted(host_.Accept(client));
}

void WebSocketServer::Impl::OnEnded(Client& client, const std::string& reason) {
    const auto found = clients_.find(&client);
    if (found == clients_.end()) return;
    // Keeps the client alive through the host's call even when it was the last owner.
    const auto keep = found->second;
    clients_.erase(found);
    if (client.Accepted()) host_.OnClosed(client.Id(), reason);
}

size_t WebSocketServer::Impl::Poll() {
    if (io_.stopped()) io_.restart();
    size_t ran = 0;
    while (ran < options_.handlerBudget && io_.poll_one() > 0) ++ran;
    return ran;
}

size_t WebSocketServer::Impl::Wait(std::chrono::milliseconds timeout) {
    if (io_.stopped()) io_.restart();
    const size_t first = io_.run_one_for(timeout);
    return first + Poll();
}

void WebSocketServer::Impl::CloseAll(const std::string& reason) {
    if (accepting_) {
        accepting_ = false;
        boost::system::error_code ignored;
        acceptor_.close(ignored);
    }
    std::vector<std::shared_ptr<Client>> open;
    open.reserve(clients_.size());
    for (const auto& entry : clients_) open.push_back(entry.second);
    for (const auto& client : open) client->CloseWith(websocket::close_code::going_away, reason);
}

WebSocketServer::Options::Options()
    : maxIncomingFrameBytes(ServiceFrameCodec::MaxClientFrameBytes),
      maxOutgoingFrameBytes(ServiceFrameCodec::MaxServerFrameBytes) {}

WebSocketServer::WebSocketServer(MultiplayerServiceHost& host, Options options)
    : impl_(std::make_unique<Impl>(host, options)) {}

WebSocketServer::~WebSocketServer() = default;

bool WebSocketServer::Listen(const std::string& address, uint16_t port) { return impl_->Listen(address, port); }

uint16_t WebSocketServer::Port() const { return impl_->Port(); }

size_t WebSocketServer::Poll() { return impl_->Poll(); }

size_t WebSocketServer::Wait(std::chrono::milliseconds timeout) { return impl_->Wait(timeout); }

void WebSocketServer::CloseAll(const std::string& reason) { impl_->CloseAll(reason); }

size_t WebSocketServer::ConnectionCount() const { return impl_->ConnectionCount(); }
