#include "backend/BackendHttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "backend/BackendHttpHandler.h"
#include "engine/Log.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {
constexpr std::chrono::milliseconds kFirstAcceptBackoff{10};
constexpr std::chrono::milliseconds kLongestAcceptBackoff{1000};
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

class Connection;

// What the connections reach of the server; it outlives the server while a connection holds it,
// and says whether the server is still there.
struct Shared {
    BackendHttpHandler* handler = nullptr;
    BackendHttpServer::Options options;
    bool alive = true;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> open;
    std::unordered_map<std::string, size_t> perAddress;
};

bool IsParseError(const ErrorCode& error) {
    return error.category() == http::make_error_code(http::error::bad_target).category();
}

void SetHeaders(http::response<http::string_body>& response, const BackendHttpResponse& answer) {
    response.set(http::field::server, "poker-backend");
    response.set(http::field::content_type, answer.ContentType);
    response.set(http::field::cache_control, answer.Cacheable ? "public, max-age=86400" : "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    if (!answer.Allow.empty()) response.set(http::field::allow, answer.Allow);
    if (answer.ContentType.starts_with("text/html")) {
        // The pages' addresses carry one-time passes: no other site sees them, frames them or runs a script.
        response.set("Content-Security-Policy",
                     "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
        response.set("Referrer-Policy", "no-referrer");
    }
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, std::shared_ptr<Shared> shared, std::string address)
        : stream_(std::move(socket)), shared_(std::move(shared)), address_(std::move(address)) {}

    ~Connection() {
        if (!shared_->alive) return;
        shared_->open.erase(this);
        if (--shared_->perAddress[address_] == 0) shared_->perAddress.erase(address_);
    }

    void Start() { ReadHeader(); }

    void Stop() {
        ErrorCode ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

private:
    const BackendHttpServer::Options& Limits() const { return shared_->options; }

    void ReadHeader() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(Limits().maxHeaderBytes));
        parser_->body_limit(Limits().maxBodyBytes);
        stream_.expires_after(Limits().idleTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](ErrorCode error, size_t) { self->OnHeader(error); });
    }

    void OnHeader(const ErrorCode& error) {
        if (!shared_->alive) return;
        if (error) return Failed(error);
        stream_.expires_after(Limits().requestTimeout);
        const auto& header = parser_->get();
        if (beast::iequals(header[http::field::expect], "100-continue") && !parser_->is_done()) {
            asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                              [self = shared_from_this()](ErrorCode written, size_t) {
                                  if (!self->shared_->alive) return;
                                  if (written) return self->Stop();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](ErrorCode error, size_t) { self->OnRequest(error); });
    }

    // A request that broke a limit or does not parse is answered and its connection closed; one
    // whose connection failed or timed out just ends.
    void Failed(const ErrorCode& error) {
        if (error == http::error::header_limit) return Refuse(431, "The request's header is too large.");
        if (error == http::error::body_limit) return Refuse(413, "The request's body is too large.");
        if (IsParseError(error) && error != http::error::end_of_stream && error != http::error::partial_message)
            return Refuse(400, "Malformed request.");
        Stop();
    }

    void Refuse(int status, const char* text) {
        Log::Info("backend http: a request from ", address_, " refused (", status, "): ", text);
        Write(BackendHttpResponses::Text(status, text), false, false);
    }

    void OnRequest(const ErrorCode& error) {
        if (!shared_->alive) return;
        if (error) return Failed(error);
        const http::request<http::string_body>& request = parser_->get();
        BackendHttpRequest exchange;
        exchange.Method = std::string(request.method_string());
        exchange.Target = std::string(request.target());
        exchange.ContentType = std::string(request[http::field::content_type]);
        exchange.ServiceKey = std::string(request[BackendHttpHandler::ServiceKeyHeader]);
        exchange.Body = request.body();
        const bool keepAlive = request.keep_alive();
        const bool head = request.method() == http::verb::head;
        Write(shared_->handler->Handle(exchange), keepAlive, head);
    }

    void Write(const BackendHttpResponse& answer, bool keepAlive, bool head) {
        response_.emplace(static_cast<http::status>(answer.Status), 11);
        SetHeaders(*response_, answer);
        response_->keep_alive(keepAlive);
        response_->body() = answer.Body;
        response_->prepare_payload();
        // HEAD: the length of what GET would send, and no body.
        if (head) response_->body().clear();
        stream_.expires_after(Limits().requestTimeout);
        http::async_write(stream_, *response_, [self = shared_from_this(), keepAlive](ErrorCode error, size_t) {
            if (!self->shared_->alive) return;
            if (error || !keepAlive) return self->Stop();
            self->ReadHeader();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
};
}  // namespace

class BackendHttpServer::Impl {
public:
    Impl(BackendHttpHandler& handler, Options options, asio::io_context* io)
        : own_(io ? nullptr : std::make_unique<asio::io_context>(1)),
          io_(io ? *io : *own_),
          acceptor_(io_),
          backoffTimer_(io_),
          shared_(std::make_shared<Shared>()) {
        shared_->handler = &handler;
        shared_->options = options;
    }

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
        port_ = acceptor_.local_endpoint().port();
        Accept();
        return true;
    }

    uint16_t Port() const { return port_; }
    std::string BaseAddress() const { return "http://" + host_ + ":" + std::to_string(port_); }

    size_t Poll() {
        if (!own_) return 0;
        if (own_->stopped()) own_->restart();
        size_t ran = 0;
        while (ran < shared_->options.handlerBudget && own_->poll_one() > 0) ++ran;
        return ran;
    }

    size_t Wait(std::chrono::milliseconds timeout) {
        if (!own_) return 0;
        if (own_->stopped()) own_->restart();
        return own_->run_one_for(timeout) + Poll();
    }

    void Close() {
        ErrorCode ignored;
        acceptor_.close(ignored);
        backoffTimer_.cancel();
        std::vector<std::shared_ptr<Connection>> open;
        for (const auto& entry : shared_->open) {
            if (auto connection = entry.second.lock()) open.push_back(std::move(connection));
        }
        for (const auto& connection : open) connection->Stop();
    }

    size_t ConnectionCount() const { return shared_->open.size(); }

private:
    void Accept() {
        acceptor_.async_accept([this, shared = shared_](const ErrorCode& error, tcp::socket socket) {
            if (!shared->alive || !acceptor_.is_open()) return;
            if (error) return BackOff(error);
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
        if (shared_->open.size() >= options.maxConnections ||
            (shared_->perAddress.count(address) != 0 && shared_->perAddress[address] >= options.maxConnectionsPerAddress)) {
            Log::Warning("backend http: refusing a connection from ", address, ": too many connections");
            socket.close(error);
            return;
        }
        ++shared_->perAddress[address];
        auto connection = std::make_shared<Connection>(std::move(socket), shared_, address);
        shared_->open.emplace(connection.get(), connection);
        connection->Start();
    }

    std::unique_ptr<asio::io_context> own_;
    asio::io_context& io_;
    tcp::acceptor acceptor_;
    asio::steady_timer backoffTimer_;
    std::chrono::milliseconds backoff_{0};
    std::shared_ptr<Shared> shared_;
    std::string host_;
    uint16_t port_ = 0;
};

BackendHttpServer::BackendHttpServer(BackendHttpHandler& handler, Options options, asio::io_context* io)
    : impl_(std::make_unique<Impl>(handler, options, io)) {}

BackendHttpServer::BackendHttpServer(BackendHttpHandler& handler) : BackendHttpServer(handler, Options()) {}

BackendHttpServer::~BackendHttpServer() = default;

bool BackendHttpServer::Listen(const std::string& address, uint16_t port) { return impl_->Listen(address, port); }

uint16_t BackendHttpServer::Port() const { return impl_->Port(); }

std::string BackendHttpServer::BaseAddress() const { return impl_->BaseAddress(); }

size_t BackendHttpServer::Poll() { return impl_->Poll(); }

size_t BackendHttpServer::Wait(std::chrono::milliseconds timeout) { return impl_->Wait(timeout); }

void BackendHttpServer::Close() { impl_->Close(); }

size_t BackendHttpServer::ConnectionCount() const { return impl_->ConnectionCount(); }
