/*
 * Runs an HTTP connection as a chain of asynchronous steps: ReadHeader, OnHeader, ReadBody,
 * OnRequest, Write, then ReadHeader again if the connection is kept. Each pending operation holds
 * a shared pointer to the connection, which therefore lives until its last handler is gone and
 * must be owned by a shared_ptr before Start. The server is reached only through
 * BackendHttpShared, and the completion steps check its alive flag before going on.
 */
#pragma once
// One connection of the back end's HTTP server, over any Beast stream (a TCP stream in the
// server, an in-memory one in the fuzz target): reads a request within the limits, answers it with
// the handler, and reads the next while the client keeps the connection. A request that breaks a
// limit or does not parse is answered and the connection closed.
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "backend/BackendHttpHandler.h"
#include "backend/BackendHttpServer.h"
#include "engine/Log.h"

// Free of the stream type, so that one map can hold connections over any stream and stop them.
class BackendHttpConnectionBase {
public:
    virtual ~BackendHttpConnectionBase() = default;
    virtual void Stop() = 0;
};

// What the connections reach of the server; it outlives the server while a connection holds it,
// and says whether the server is still there.
struct BackendHttpShared {
    // Not owned; used only after alive has been checked.
    BackendHttpHandler* handler = nullptr;
    BackendHttpServer::Options options;
    bool alive = true;
    // Weak pointers, so that being listed does not keep a connection alive; its destructor removes
    // the entry.
    std::unordered_map<BackendHttpConnectionBase*, std::weak_ptr<BackendHttpConnectionBase>> open;
    std::unordered_map<std::string, size_t> perAddress;
};

namespace BackendHttpWire {
inline constexpr char Continue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// Compares the category and not the value, so every error of Beast's HTTP parser matches,
// including the limits and end_of_stream. Failed sorts those out.
inline bool IsParseError(const boost::system::error_code& error) {
    namespace http = boost::beast::http;
    return error.category() == http::make_error_code(http::error::bad_target).category();
}

void SetHeaders(boost::beast::http::response<boost::beast::http::string_body>& response,
                const BackendHttpResponse& answer);
}  // namespace BackendHttpWire

template <class Stream>
class BackendHttpConnection final : public BackendHttpConnectionBase,
                                    public std::enable_shared_from_this<BackendHttpConnection<Stream>> {
public:
    using ErrorCode = boost::system::error_code;

    BackendHttpConnection(Stream stream, std::shared_ptr<BackendHttpShared> shared, std::string address)
        : stream_(std::move(stream)), shared_(std::move(shared)), address_(std::move(address)) {}

    // Lowers the address's count by one, so the count must have been raised once for this
    // connection. An entry that reaches zero is removed, which keeps the map to addresses with
    // open connections.
    ~BackendHttpConnection() override {
        if (!shared_->alive) return;
        shared_->open.erase(this);
        if (const auto found = shared_->perAddress.find(address_); found != shared_->perAddress.end()) {
            if (--found->second == 0) shared_->perAddress.erase(found);
        }
    }

    void Start() { ReadHeader(); }

    // Closing makes a pending operation complete with an error, and its handler then lets go of
    // the connection. The shutdown error is ignored because the peer may already have gone.
    void Stop() override {
        ErrorCode ignored;
        if constexpr (requires { stream_.socket(); }) {
            stream_.socket().shutdown(Stream::socket_type::shutdown_both, ignored);
            stream_.close();
        } else {
            stream_.close();
        }
    }

private:
    const BackendHttpServer::Options& Limits() const { return shared_->options; }
    std::shared_ptr<BackendHttpConnection> Self() { return this->shared_from_this(); }

    // Sets a new deadline in place of the previous one, so it is called before the operation it
    // should cover. A stream without expires_after runs without time limits.
    void Arm(std::chrono::milliseconds timeout) {
        if constexpr (requires { stream_.expires_after(timeout); }) stream_.expires_after(timeout);
    }

    void ReadHeader() {
        namespace http = boost::beast::http;
        // A Beast parser serves one message, so each request gets a new one. buffer_ is kept, as
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(Limits().maxHeaderBytes));
        parser_->body_limit(Limits().maxBodyBytes);
        // Covers both the wait for a request and the reading of its header; OnHeader then switches
        // to the request timeout.
        Arm(Limits().idleTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = Self()](ErrorCode error, size_t) { self->OnHeader(error); });
    }

    void OnHeader(const ErrorCode& error) {
        namespace http = boost::beast::http;
        if (!shared_->alive) return;
        if (error) return Failed(error);
        Arm(Limits().requestTimeout);
        const auto& header = parser_->get();
        // Such a client holds its body back until it is told to continue, so the interim answer
        // must be sent before ReadBody. With no body left to read it is skipped. The size drops
        // the literal's closing zero byte.
        if (boost::beast::iequals(header[http::field::expect], "100-continue") && !parser_->is_done()) {
            boost::asio::async_write(
                stream_, boost::asio::buffer(BackendHttpWire::Continue, sizeof BackendHttpWire::Continue - 1),
                [self = Self()](ErrorCode written, size_t) {
                    if (!self->shared_->alive) return;
                    if (written) return self->Stop();
                    self->ReadBody();
                });
            return;
        }
        ReadBody();
    }

    // Continues with the parser that already holds the header, so only the rest of the message is
    // read.
    void ReadBody() {
        boost::beast::http::async_read(stream_, buffer_, *parser_,
                                       [self = Self()](ErrorCode error, size_t) { self->OnRequest(error); });
    }

    // A request that broke a limit or does not parse is answered and its connection closed; one
    // whose connection failed or timed out just ends.
    void Failed(const ErrorCode& error) {
        namespace http = boost::beast::http;
        // The limits are tested first because they belong to the parser's category too and would
        // otherwise be answered with 400.
        if (error == http::error::header_limit) return Refuse(431, "The request's header is too large.");
        if (error == http::error::body_limit) return Refuse(413, "The request's body is too large.");
        // A client that closes between requests gives end_of_stream, and one that closes midway
        // gives partial_message; neither is sent an answer.
        if (BackendHttpWire::IsParseError(error) && error != http::error::end_of_stream &&
            error != http::error::partial_message)
            return Refuse(400, "Malformed request.");
        Stop();
    }

    void Refuse(int status, const char* text) {
        Log::Info("backend http: a request from ", address_, " refused (", status, "): ", text);
        // The connection is not kept: after a broken request it is unknown where the next one
        // would start.
        Write(BackendHttpResponses::Text(status, text), false, false);
    }

    void OnRequest(const ErrorCode& error) {
        namespace http = boost::beast::http;
        if (!shared_->alive) return;
        if (error) return Failed(error);
        // Refers into parser_, which the next ReadHeader replaces; the exchange therefore takes
        // copies.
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
        namespace http = boost::beast::http;
        // Held in a member because async_write needs the message to exist until it completes. 11
        // is Beast's form of HTTP/1.1.
        response_.emplace(static_cast<http::status>(answer.Status), 11);
        BackendHttpWire::SetHeaders(*response_, answer);
        response_->keep_alive(keepAlive);
        response_->body() = answer.Body;
        // Sets Content-Length from the body, so it runs after the body is assigned and before HEAD
        // clears it: a 500-byte answer still announces 500.
        response_->prepare_payload();
        // HEAD: the length of what GET would send, and no body.
        if (head) response_->body().clear();
        Arm(Limits().requestTimeout);
        http::async_write(stream_, *response_, [self = Self(), keepAlive](ErrorCode error, size_t) {
            // With the server gone, nothing new is started, and releasing self lets the connection
            // end.
            if (!self->shared_->alive) return;
            if (error || !keepAlive) return self->Stop();
            self->ReadHeader();
        });
    }

    Stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> response_;
    std::shared_ptr<BackendHttpShared> shared_;
    std::string address_;
};
