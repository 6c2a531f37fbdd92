#include "service/WebSocketServer.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"
#include "net/WebSocketConnection.h"
#include "net/WebSocketQueueBudget.h"
#include "service/MultiplayerServiceHost.h"
#include "service/ServiceConnection.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
std::string EndpointName(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

// A warning that may repeat thousands of times a second (the accept loop's) is written once per
// interval; the next line says how many were held back.
class QuietWarning {
public:
    explicit QuietWarning(std::chrono::seconds interval) : interval_(interval) {}

    void Write(const std::string& line) {
        const auto now = std::chrono::steady_clock::now();
        if (written_ && now - last_ < interval_) {
            ++held_;
            return;
        }
        Log::Warning("WebSocketServer: ", line,
                     held_ > 0 ? " (" + std::to_string(held_) + " more like it since the last line)" : "");
        written_ = true;
        last_ = now;
        held_ = 0;
    }

private:
    std::chrono::seconds interval_;
    std::chrono::steady_clock::time_point last_;
    bool written_ = false;
    size_t held_ = 0;
};

constexpr std::chrono::milliseconds kFirstAcceptBackoff{10};
constexpr std::chrono::milliseconds kLongestAcceptBackoff{1000};
constexpr std::chrono::seconds kWarningInterval{10};
}  // namespace

class WebSocketServer::Impl {
public:
    class Client;

    Impl(MultiplayerServiceHost& host, Options options)
        : host_(host), options_(options), budget_(std::make_shared<WebSocketQueueBudget>(options.maxQueuedBytesTotal)) {}
    ~Impl();

    bool Listen(const std::string& address, uint16_t port);
    uint16_t Port() const { return port_; }
    size_t Poll();
    size_t Wait(std::chrono::milliseconds timeout);
    void CloseAll(const std::string& reason);
    size_t ConnectionCount() const { return clients_.size(); }
    asio::io_context& Io() { return io_; }

    // Called by a client once its handshake is done and when it has ended.
    void OnOpened(Client& client);
    void OnEnded(Client& client, const std::string& reason);
    WebSocketConnection::Options ConnectionOptions(const std::string& peer) const;

    MultiplayerServiceHost& host_;
    const Options options_;

private:
    void Accept();
    void Accepted(tcp::socket socket);
    // Accepting fails while descriptors run out: wait, longer each time, instead of spinning.
    void BackOff(const boost::system::error_code& error);

    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    asio::steady_timer backoffTimer_{io_};
    std::chrono::milliseconds backoff_{0};
    QuietWarning acceptWarnings_{kWarningInterval};
    QuietWarning refusalWarnings_{kWarningInterval};
    std::shared_ptr<WebSocketQueueBudget> budget_;
    // Clients by remote IP address.
    std::unordered_map<std::string, size_t> perAddress_;
    uint16_t port_ = 0;
    bool accepting_ = false;
    // Every client from its TCP accept to its end, in the handshake or open.
    std::unordered_map<Client*, std::unique_ptr<Client>> clients_;
};

// One client as the host sees it, over its WebSocket connection.
class WebSocketServer::Impl::Client final : public ServiceConnection {
public:
    Client(Impl& server, std::string peer, std::string address)
        : server_(server), peer_(std::move(peer)), address_(std::move(address)) {}

    void Start(tcp::socket socket) {
        WebSocketConnection::Handlers handlers;
        handlers.opened = [this] { server_.OnOpened(*this); };
        handlers.frame = [this](std::string_view frame) { server_.host_.OnFrame(id_, frame); };
        handlers.ended = [this](const std::string& reason, bool) { server_.OnEnded(*this, reason); };
        connection_ = WebSocketConnection::Accept(std::move(socket), server_.ConnectionOptions(peer_), std::move(handlers));
    }

    void Send(SharedFrame frame) override {
        if (!connection_->IsOpen()) return;
        if (frame->size() > server_.options_.maxOutgoingFrameBytes) {
            Log::Warning("WebSocketServer: dropping a frame of ", frame->size(), " bytes to ", peer_, " (limit ",
                         server_.options_.maxOutgoingFrameBytes, ")");
            return;
        }
        connection_->Send(std::move(frame));
    }

    void Close(const std::string& reason) override { CloseWith(WebSocketConnection::CloseCode::PolicyError, reason); }

    std::string PeerName() const override { return peer_; }

    void CloseWith(WebSocketConnection::CloseCode code, const std::string& reason) { connection_->Close(code, reason); }

    // The server is going away: the host forgets the connection now, while it still exists.
    void Abandon() {
        connection_->Abandon();
        if (accepted_) server_.host_.OnClosed(id_, "the server stopped");
    }

    bool Accepted() const { return accepted_; }
    void SetAccepted(ConnectionId id) {
        accepted_ = true;
        id_ = id;
    }
    ConnectionId Id() const { return id_; }
    const std::string& Address() const { return address_; }

private:
    Impl& server_;
    std::string peer_;
    std::string address_;
    std::shared_ptr<WebSocketConnection> connection_;
    bool accepted_ = false;
    ConnectionId id_ = 0;
};

WebSocketConnection::Options WebSocketServer::Impl::ConnectionOptions(const std::string& peer) const {
    WebSocketConnection::Options options;
    options.role = WebSocketConnection::Role::Server;
    options.component = "WebSocketServer";
    options.peer = peer;
    options.product = "poker-service";
    options.maxIncomingFrameBytes = options_.maxIncomingFrameBytes;
    options.maxQueuedBytes = options_.maxQueuedBytes;
    options.budget = budget_;
    options.handshakeTimeout = options_.handshakeTimeout;
    options.idleTimeout = options_.idleTimeout;
    return options;
}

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
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (!accepting_) return;
        if (error) {
            BackOff(error);
            return;
        }
        backoff_ = std::chrono::milliseconds(0);
        Accepted(std::move(socket));
        Accept();
    });
}

void WebSocketServer::Impl::BackOff(const boost::system::error_code& error) {
    backoff_ = backoff_.count() == 0 ? kFirstAcceptBackoff : std::min(backoff_ * 2, kLongestAcceptBackoff);
    acceptWarnings_.Write("accepting a connection failed: " + error.message() + "; trying again in " +
                          std::to_string(backoff_.count()) + " ms");
    backoffTimer_.expires_after(backoff_);
    backoffTimer_.async_wait([this](const boost::system::error_code& cancelled) {
        if (!cancelled && accepting_) Accept();
    });
}

void WebSocketServer::Impl::Accepted(tcp::socket socket) {
    boost::system::error_code endpointError;
    const auto remote = socket.remote_endpoint(endpointError);
    const std::string peer = endpointError ? "unknown peer" : EndpointName(remote);
    const std::string address = endpointError ? peer : remote.address().to_string();
    std::string refusal;
    if (clients_.size() >= options_.maxConnections) {
        refusal = std::to_string(options_.maxConnections) + " connections already";
    } else if (perAddress_[address] >= options_.maxConnectionsPerAddress) {
        refusal = std::to_string(options_.maxConnectionsPerAddress) + " connections from " + address + " already";
    }
    if (!refusal.empty()) {
        if (perAddress_[address] == 0) perAddress_.erase(address);
        refusalWarnings_.Write("refusing " + peer + ": " + refusal);
        boost::system::error_code ignored;
        socket.close(ignored);
        return;
    }
    ++perAddress_[address];
    auto client = std::make_unique<Client>(*this, peer, address);
    Client& started = *client;
    clients_.emplace(client.get(), std::move(client));
    started.Start(std::move(socket));
}

void WebSocketServer::Impl::OnOpened(Client& client) {
    client.SetAccepted(host_.Accept(client));
}

void WebSocketServer::Impl::OnEnded(Client& client, const std::string& reason) {
    const auto found = clients_.find(&client);
    if (found == clients_.end()) return;
    // Keeps the client alive through the host's call.
    const auto keep = std::move(found->second);
    clients_.erase(found);
    if (--perAddress_[client.Address()] == 0) perAddress_.erase(client.Address());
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
        backoffTimer_.cancel();
    }
    std::vector<Client*> open;
    open.reserve(clients_.size());
    for (const auto& entry : clients_) open.push_back(entry.first);
    // A client still in its handshake ends at once, and leaves the map.
    for (Client* client : open) {
        if (clients_.count(client) != 0) client->CloseWith(WebSocketConnection::CloseCode::GoingAway, reason);
    }
}

WebSocketServer::Options::Options()
    : maxIncomingFrameBytes(ServiceFrameCodec::MaxClientFrameBytes),
      maxOutgoingFrameBytes(ServiceFrameCodec::MaxServerFrameBytes) {}

WebSocketServer::WebSocketServer(MultiplayerServiceHost& host, Options options)
    : impl_(std::make_unique<Impl>(host, options)) {}

WebSocketServer::~WebSocketServer() = default;

bool WebSocketServer::Listen(const std::string& address, uint16_t port) { return impl_->Listen(address, port); }

uint16_t WebSocketServer::Port() const { return impl_->Port(); }

asio::io_context& WebSocketServer::IoContext() { return impl_->Io(); }

size_t WebSocketServer::Poll() { return impl_->Poll(); }

size_t WebSocketServer::Wait(std::chrono::milliseconds timeout) { return impl_->Wait(timeout); }

void WebSocketServer::CloseAll(const std::string& reason) { impl_->CloseAll(reason); }

size_t WebSocketServer::ConnectionCount() const { return impl_->ConnectionCount(); }
