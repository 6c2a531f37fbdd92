/*
 * Accepts WebSocket clients over TCP and connects them to the service host, either all on one
 * io_context that Poll and Wait run, or with the sockets spread over worker threads. A new socket
 * passes the connection limits on the host's loop, becomes a Client in clients_, and is made known
 * to the host once its handshake is done. Frames and the end of a connection travel to the host's
 * loop through OnHost; sends and closes go the other way through OnWorker. The client map and the
 * counts belong to the host's side and have no lock.
 */
#include "service/WebSocketServer.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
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
#include "service/ServiceLoops.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// An IPv6 address is bracketed to keep its colons apart from the port: ::1 and 8080 give
// [::1]:8080.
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
        // written_ lets the first line through, as last_ has no meaning until then. With an
        // interval of 10 s, a line at 0 s is written, 500 more up to 9 s are held, and one at 12 s
        // is written with "500 more". Held lines are reported when a later one gets through, not
        // by a timer.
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

// Failures in a row wait 10, 20, 40 ms and so on up to 640, then 1000 ms each time.
constexpr std::chrono::milliseconds kFirstAcceptBackoff{10};
constexpr std::chrono::milliseconds kLongestAcceptBackoff{1000};
constexpr std::chrono::seconds kWarningInterval{10};
}  // namespace

class WebSocketServer::Impl {
public:
    class Client;

    // Without `loops` the server owns one io_context and everything runs in it; with them the
    // host's side runs on Control(). io_ may refer to *ownIo_, so ownIo_ must stay declared before
    // it, and io_ before the acceptor and timer built on it.
    Impl(MultiplayerServiceHost& host, Options options, ServiceLoops* loops)
        : host_(host),
          options_(options),
          loops_(loops),
          ownIo_(loops ? nullptr : std::make_unique<asio::io_context>(1)),
          io_(loops ? loops->Control() : *ownIo_) {
        const size_t workers = loops ? loops->Count() : 1;
        for (size_t i = 0; i < workers; ++i) {
            // Each worker gets an equal share, rounded down: 100 MB over 4 workers is 25 MB each.
            // One worker's connections cannot use what another leaves free.
            budgets_.push_back(std::make_shared<WebSocketQueueBudget>(options.maxQueuedBytesTotal / workers));
        }
    }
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
    WebSocketConnection::Options ConnectionOptions(const std::string& peer, size_t worker) const;
    // Runs on the host's loop: at once without worker threads, else posted there.
    void OnHost(std::function<void()> work) {
        if (loops_) {
            asio::post(io_, std::move(work));
        } else {
            work();
        }
    }
    asio::io_context* WorkerIo(size_t worker) { return loops_ ? &loops_->Worker(worker) : nullptr; }

    MultiplayerServiceHost& host_;
    const Options options_;
    ServiceLoops* loops_;

private:
    void Accept();
    void Accepted(tcp::socket socket, size_t worker);
    // Accepting fails while descriptors run out: wait, longer each time, instead of spinning.
    void BackOff(const boost::system::error_code& error);

    std::unique_ptr<asio::io_context> ownIo_;
    asio::io_context& io_;
    tcp::acceptor acceptor_{io_};
    asio::steady_timer backoffTimer_{io_};
    std::chrono::milliseconds backoff_{0};
    QuietWarning acceptWarnings_{kWarningInterval};
    QuietWarning refusalWarnings_{kWarningInterval};
    // One per worker thread: a budget is touched by its own thread's connections only.
    std::vector<std::shared_ptr<WebSocketQueueBudget>> budgets_;
    size_t nextWorker_ = 0;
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
    Client(Impl& server, std::string peer, std::string address, size_t worker)
        : server_(server),
          peer_(std::move(peer)),
          address_(std::move(address)),
          worker_(worker),
          workerIo_(server.WorkerIo(worker)) {}
    // The socket's side ends on its own thread, where its queue budget is used.
    ~Client() override {
        // Posted behind the sends and closes already queued, which still run with a live link.
        if (workerIo_) asio::post(*workerIo_, [link = std::move(link_)]() mutable { link.reset(); });
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void Start(tcp::socket socket) {
        WebSocketConnection::Handlers handlers;
        if (!workerIo_) {
            handlers.opened = [this] { server_.OnOpened(*this); };
            handlers.frame = [this](std::string_view frame) { server_.host_.OnFrame(id_, frame); };
            handlers.ended = [this](const std::string& reason, bool) { server_.OnEnded(*this, reason); };
        } else {
            // Posted from one thread, these run on the host's in the order they happened; the
            // client stays until its end has been handled there.
            handlers.opened = [this] { server_.OnHost([this] { server_.OnOpened(*this); }); };
            handlers.frame = [this](std::string_view frame) {
                // The view is copied because the work runs after the handler has returned. id_ is
                // read when that work runs on the host's loop, after the opened handler's work,
                // posted earlier, has set it.
                server_.OnHost([this, text = std::string(frame)] { server_.host_.OnFrame(id_, text); });
            };
            handlers.ended = [this](const std::string& reason, bool) {
                server_.OnHost([this, reason] { server_.OnEnded(*this, reason); });
            };
        }
        auto options = server_.ConnectionOptions(peer_, worker_);
        // The first work posted for this link, so later sends and closes find the connection made.
        // It is mutable because it moves its captures on.
        OnWorker([link = link_, socket = std::move(socket), options = std::move(options),
                  handlers = std::move(handlers)]() mutable {
            link->connection = WebSocketConnection::Accept(std::move(socket), std::move(options), std::move(handlers));
        });
    }

    void Send(SharedFrame frame) override {
        // Checked before posting: a frame over the limit is dropped and the connection stays open,
        // while one of exactly the limit goes on.
        if (frame->size() > server_.options_.maxOutgoingFrameBytes) {
            Log::Warning("WebSocketServer: dropping a frame of ", frame->size(), " bytes to ", peer_, " (limit ",
                         server_.options_.maxOutgoingFrameBytes, ")");
            return;
        }
        OnWorker([link = link_, frame = std::move(frame)]() mutable {
            if (link->connection && link->connection->IsOpen()) link->connection->Send(std::move(frame));
        });
    }

    void Close(const std::string& reason) override { CloseWith(WebSocketConnection::CloseCode::PolicyError, reason); }

    std::string PeerName() const override { return peer_; }

    void CloseWith(WebSocketConnection::CloseCode code, const std::string& reason) {
        OnWorker([link = link_, code, reason] {
            if (link->connection) link->connection->Close(code, reason);
        });
    }

    // The server is going away, its worker threads stopped: the host forgets the connection now,
    // while it still exists.
    void Abandon() {
        // Used directly, not through OnWorker, because a stopped worker would not run the work.
        if (link_->connection) link_->connection->Abandon();
        // The host does not know a client that had not finished its handshake, so it is not told
        // of its end.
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
    // The socket's side, used on the socket's thread only; the work posted there holds it.
    struct Link {
        std::shared_ptr<WebSocketConnection> connection;
    };

    template <class Work>
    void OnWorker(Work&& work) {
        if (workerIo_) {
            asio::post(*workerIo_, std::forward<Work>(work));
        } else {
            work();
        }
    }

    Impl& server_;
    std::string peer_;
    std::string address_;
    size_t worker_;
    asio::io_context* workerIo_;
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
    bool accepted_ = false;
    ConnectionId id_ = 0;
};

WebSocketConnection::Options WebSocketServer::Impl::ConnectionOptions(const std::string& peer, size_t worker) const {
    WebSocketConnection::Options options;
    options.role = WebSocketConnection::Role::Server;
    options.component = "WebSocketServer";
    options.peer = peer;
    options.product = "poker-service";
    options.maxIncomingFrameBytes = options_.maxIncomingFrameBytes;
    options.maxQueuedBytes = options_.maxQueuedBytes;
    options.budget = budgets_[worker];
    options.handshakeTimeout = options_.handshakeTimeout;
    options.idleTimeout = options_.idleTimeout;
    return options;
}

WebSocketServer::Impl::~Impl() {
    // The workers are joined first, as their handlers hold bare pointers to the clients and use
    // this server.
    if (loops_) loops_->Stop();
    // Moved out so that the loop below is not disturbed: an end reported during Abandon finds
    // clients_ empty in OnEnded and returns there, so the host does not hear of it twice.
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
    // Each step runs if those before it went well, so `error` holds the first failure.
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
    // Read back because port 0 lets the system choose one.
    port_ = acceptor_.local_endpoint().port();
    accepting_ = true;
    Accept();
    return true;
}

void WebSocketServer::Impl::Accept() {
    // Workers take turns: with 3 of them, the attempts go to 0, 1, 2, 0. A failed attempt uses up
    // its turn too.
    const size_t worker = loops_ ? nextWorker_++ % loops_->Count() : 0;
    const auto accepted = [this, worker](const boost::system::error_code& error, tcp::socket socket) {
        // CloseAll closes the acceptor, which ends the pending accept with an error; without this
        // test that would start a back-off.
        if (!accepting_) return;
        if (error) {
            BackOff(error);
            return;
        }
        backoff_ = std::chrono::milliseconds(0);
        Accepted(std::move(socket), worker);
        Accept();
    };
    // A worker's socket is made on its loop from the start.
    if (loops_) {
        acceptor_.async_accept(loops_->Worker(worker), accepted);
    } else {
        acceptor_.async_accept(accepted);
    }
}

void WebSocketServer::Impl::BackOff(const boost::system::error_code& error) {
    backoff_ = backoff_.count() == 0 ? kFirstAcceptBackoff : std::min(backoff_ * 2, kLongestAcceptBackoff);
    acceptWarnings_.Write("accepting a connection failed: " + error.message() + "; trying again in " +
                          std::to_string(backoff_.count()) + " ms");
    backoffTimer_.expires_after(backoff_);
    backoffTimer_.async_wait([this](const boost::system::error_code& cancelled) {
        // Both tests matter: CloseAll cancels the wait, but one that has already run out can still
        // arrive here without an error.
        if (!cancelled && accepting_) Accept();
    });
}

void WebSocketServer::Impl::Accepted(tcp::socket socket, size_t worker) {
    boost::system::error_code endpointError;
    const auto remote = socket.remote_endpoint(endpointError);
    // A peer that is already gone may have no address to give; such clients share the entry
    // "unknown peer" in the per-address count.
    const std::string peer = endpointError ? "unknown peer" : EndpointName(remote);
    const std::string address = endpointError ? peer : remote.address().to_string();
    std::string refusal;
    // Clients still in their handshake count towards both limits. With 20 allowed per address, the
    // 21st is refused, and the host does not hear of it.
    if (clients_.size() >= options_.maxConnections) {
        refusal = std::to_string(options_.maxConnections) + " connections already";
    } else if (perAddress_[address] >= options_.maxConnectionsPerAddress) {
        refusal = std::to_string(options_.maxConnectionsPerAddress) + " connections from " + address + " already";
    }
    if (!refusal.empty()) {
        // Looking an address up adds an entry of 0 when it is new. A refusal takes that out again,
        // so refused addresses do not pile up in the map.
        if (perAddress_[address] == 0) perAddress_.erase(address);
        refusalWarnings_.Write("refusing " + peer + ": " + refusal);
        boost::system::error_code ignored;
        socket.close(ignored);
        return;
    }
    ++perAddress_[address];
    auto client = std::make_unique<Client>(*this, peer, address, worker);
    Client& started = *client;
    // In the map before Start, so that OnEnded finds the client whenever its end comes. get()
    // still gives the pointer here, since the move itself happens inside emplace.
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
    // Out of the map and the counts before the host is told, so ConnectionCount is up to date
    // during OnClosed.
    clients_.erase(found);
    if (--perAddress_[client.Address()] == 0) perAddress_.erase(client.Address());
    if (client.Accepted()) host_.OnClosed(client.Id(), reason);
}

// Runs what is ready without waiting. handlerBudget ends the round even while work keeps coming
// in, so the caller's loop gets its turn; the rest is left for the next call. An io_context that
// ran out of work is stopped and runs nothing until it is restarted.
size_t WebSocketServer::Impl::Poll() {
    if (io_.stopped()) io_.restart();
    size_t ran = 0;
    while (ran < options_.handlerBudget && io_.poll_one() > 0) ++ran;
    return ran;
}

size_t WebSocketServer::Impl::Wait(std::chrono::milliseconds timeout) {
    if (io_.stopped()) io_.restart();
    // Waits for one handler at most, then Poll takes what else is ready, so the result can reach
    // handlerBudget + 1.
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
    // Copied first because a client that ends during its close is erased from clients_, which
    // would break a loop over the map itself.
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
    : impl_(std::make_unique<Impl>(host, options, nullptr)) {}

// `loops` must outlive the server, whose destructor stops its threads.
WebSocketServer::WebSocketServer(MultiplayerServiceHost& host, Options options, ServiceLoops& loops)
    : impl_(std::make_unique<Impl>(host, options, &loops)) {}

WebSocketServer::~WebSocketServer() = default;

bool WebSocketServer::Listen(const std::string& address, uint16_t port) { return impl_->Listen(address, port); }

uint16_t WebSocketServer::Port() const { return impl_->Port(); }

asio::io_context& WebSocketServer::IoContext() { return impl_->Io(); }

size_t WebSocketServer::Poll() { return impl_->Poll(); }

size_t WebSocketServer::Wait(std::chrono::milliseconds timeout) { return impl_->Wait(timeout); }

void WebSocketServer::CloseAll(const std::string& reason) { impl_->CloseAll(reason); }

size_t WebSocketServer::ConnectionCount() const { return impl_->ConnectionCount(); }
