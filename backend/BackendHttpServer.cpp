/*
 * Accepts TCP connections for the back end and hands each to a connection object that shares the
 * handler, the options and the bookkeeping with its siblings. Listen() opens the port and starts a
 * chain of asynchronous accepts, each one starting the next, with a timed pause after a failure.
 * That work advances only while the io_context runs: Poll() and Wait() drive the server's own one,
 * whereas the owner of a context passed in must run it. No lock guards the shared state, so
 * handlers and callers must not run on several threads at once.
 */
#include "backend/BackendHttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <vector>

#include "backend/BackendHttpConnection.h"
#include "net/WebRpcCaller.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {
// The pause after failed accepts doubles from the first value up to the second: 10, 20, 40, 80,
// 160, 320, 640, then 1000 ms, since 1280 is cut to the limit.
constexpr std::chrono::milliseconds kFirstAcceptBackoff{10};
constexpr std::chrono::milliseconds kLongestAcceptBackoff{1000};

using Connection = BackendHttpConnection<beast::tcp_stream>;
}  // namespace

// Translates the handler's answer into header fields. Caching is opt-in: unless the answer is
// marked Cacheable it goes out as "no-store", which keeps pages with passes and account data out
// of caches.
void BackendHttpWire::SetHeaders(http::response<http::string_body>& response, const BackendHttpResponse& answer) {
    response.set(http::field::server, "poker-backend");
    response.set(http::field::content_type, answer.ContentType);
    response.set(http::field::cache_control, answer.Cacheable ? "public, max-age=86400" : "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    if (!answer.Allow.empty()) response.set(http::field::allow, answer.Allow);
    if (!answer.CallerUserId.empty()) response.set(WebRpcCaller::HEADER, answer.CallerUserId);
    if (answer.ContentType.starts_with("text/html")) {
        // The pages' addresses carry one-time passes: no other site sees them, frames them or runs a script.
        response.set("Content-Security-Policy",
                     "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
        response.set("Referrer-Policy", "no-referrer");
    }
}

// Holds all the server's state. Completions may still be queued when it is destroyed, so they keep
// their own reference to shared_ and check its alive flag before touching this object.
class BackendHttpServer::Impl {
public:
    Impl(BackendHttpHandler& handler, Options options, asio::io_context* io)
        : own_(io ? nullptr : std::make_unique<asio::io_context>(1)),
          io_(io ? *io : *own_),
          acceptor_(io_),
          backoffTimer_(io_),
          shared_(std::make_shared<BackendHttpShared>()) {
        // Kept as a plain pointer, so the handler must outlive the server and its connections.
        shared_->handler = &handler;
        shared_->options = options;
    }

    // Clearing the flag after Close() covers completions that a passed-in io_context runs later:
    // they see it false and return without using the destroyed members.
    ~Impl() {
        Close();
        shared_->alive = false;
    }

    bool Listen(const std::string& address, uint16_t port) {
        ErrorCode error;
        const auto ip = asio::ip::make_address(address, error);
        if (error) {
            Log::Warning("backend http: \"", address, "\" is not an IP address");
            return false;
        }
        const tcp::endpoint endpoint(ip, port);
        // Each step runs only if the one before succeeded, so the first error is the one reported.
        // A failed attempt closes the acceptor, which leaves it ready for another Listen().
        acceptor_.open(endpoint.protocol(), error);
        if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
        if (!error) acceptor_.bind(endpoint, error);
        if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
        if (error) {
            Log::Warning("backend http: cannot listen on ", address, ":", port, ": ", error.message());
            ErrorCode ignored;
            acceptor_.close(ignored);
            return false;
        }
        host_ = ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string();
        // Asked of the socket and not copied from the argument: with port 0 the system picks a
        // free port, and this is how callers learn it.
        port_ = acceptor_.local_endpoint().port();
        Accept();
        return true;
    }

    uint16_t Port() const { return port_; }
    std::string BaseAddress() const { return "http://" + host_ + ":" + std::to_string(port_); }

    size_t Poll() {
        // A context passed in belongs to someone else, so nothing is run here and the count is 0.
        if (!own_) return 0;
        // An io_context that runs out of work stops itself, and from then on runs nothing until it
        // is restarted.
        if (own_->stopped()) own_->restart();
        size_t ran = 0;
        while (ran < shared_->options.handlerBudget && own_->poll_one() > 0) ++ran;
        return ran;
    }

    // Blocks for at most the timeout while the server's own context has nothing ready, and counts
    // the handlers run by both calls. With a context passed in it returns at once, without
    // waiting.
    size_t Wait(std::chrono::milliseconds timeout) {
        if (!own_) return 0;
        if (own_->stopped()) own_->restart();
        return own_->run_one_for(timeout) + Poll();
    }

    void Close() {
        ErrorCode ignored;
        acceptor_.close(ignored);
        backoffTimer_.cancel();
        // Strong references are gathered first, so a connection that leaves the shared map while
        // stopping can neither upset the loop over that map nor vanish during its own Stop().
        std::vector<std::shared_ptr<BackendHttpConnectionBase>> open;
        for (const auto& entry : shared_->open) {
            if (auto connection = entry.second.lock()) open.push_back(std::move(connection));
        }
        for (const auto& connection : open) connection->Stop();
    }

    size_t ConnectionCount() const { return shared_->open.size(); }

private:
    void Accept() {
        acceptor_.async_accept([this, shared = shared_](const ErrorCode& error, tcp::socket socket) {
            // The flag comes first: acceptor_ is a member of this object and may be read only
            // while the object lives. A closed acceptor ends the chain, as no further accept is
            // started.
            if (!shared->alive || !acceptor_.is_open()) return;
            if (error) return BackOff(error);
            // One success resets the pause, so the next failure starts again at the shortest wait.
            backoff_ = std::chrono::milliseconds(0);
            Accepted(std::move(socket));
            Accept();
        });
    }

    // Accepting fails while descriptors run out: wait, longer each time, instead of spinning.
    void BackOff(const ErrorCode& error) {
        backoff_ = backoff_.count() == 0 ? kFirstAcceptBackoff : std::min(backoff_ * 2, kLongestAcceptBackoff);
        Log::Warning("backend http: accepting a connection failed: ", error.message());
        backoffTimer_.expires_after(backoff_);
        backoffTimer_.async_wait([this, shared = shared_](const ErrorCode& cancelled) {
            if (!cancelled && shared->alive && acceptor_.is_open()) Accept();
        });
    }

    void Accepted(tcp::socket socket) {
        ErrorCode error;
        const auto remote = socket.remote_endpoint(error);
        const std::string address = error ? "unknown peer" : remote.address().to_string();
        const Options& options = shared_->options;
        // Both limits are tested before anything is recorded, so a refused connection leaves no
        // trace in the counts. Looking with count() first keeps the subscript from adding an entry
        // for a refused address. Peers whose address cannot be read share one count under "unknown
        // peer".
        if (shared_->open.size() >= options.maxConnections ||
            (shared_->perAddress.count(address) != 0 &&
             shared_->perAddress[address] >= options.maxConnectionsPerAddress)) {
            Log::Warning("backend http: refusing a connection from ", address, ": too many connections");
            socket.close(error);
            return;
        }
        ++shared_->perAddress[address];
        auto connection = std::make_shared<Connection>(beast::tcp_stream(std::move(socket)), shared_, address);
        // The map holds a weak reference, so being listed does not keep a connection alive. It is
        // entered before Start(), so the connection is already counted and within reach of Close()
        // when its work begins.
        shared_->open.emplace(connection.get(), connection);
        connection->Start();
    }

    // Must be declared before io_, which may refer to it, and before the acceptor and timer:
    // members are destroyed in reverse order, so the context outlasts the objects built on it.
    std::unique_ptr<asio::io_context> own_;
    asio::io_context& io_;
    tcp::acceptor acceptor_;
    asio::steady_timer backoffTimer_;
    std::chrono::milliseconds backoff_{0};
    std::shared_ptr<BackendHttpShared> shared_;
    std::string host_;
    uint16_t port_ = 0;
};

BackendHttpServer::BackendHttpServer(BackendHttpHandler& handler, Options options, asio::io_context* io)
    : impl_(std::make_unique<Impl>(handler, options, io)) {}

BackendHttpServer::BackendHttpServer(BackendHttpHandler& handler) : BackendHttpServer(handler, Options()) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
BackendHttpServer::~BackendHttpServer() = default;

bool BackendHttpServer::Listen(const std::string& address, uint16_t port) { return impl_->Listen(address, port); }

uint16_t BackendHttpServer::Port() const { return impl_->Port(); }

std::string BackendHttpServer::BaseAddress() const { return impl_->BaseAddress(); }

size_t BackendHttpServer::Poll() { return impl_->Poll(); }

size_t BackendHttpServer::Wait(std::chrono::milliseconds timeout) { return impl_->Wait(timeout); }

void BackendHttpServer::Close() { impl_->Close(); }

size_t BackendHttpServer::ConnectionCount() const { return impl_->ConnectionCount(); }
