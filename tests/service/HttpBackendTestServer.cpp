/*
 * Serves HTTP on the loopback address, with handlers that run only while the caller is inside
 * Poll. Accept re-arms itself and gives each connection an Exchange; Read takes one request, and
 * Answer records it and replies from the owner's public fields as they stand at that moment. A
 * kept connection then goes back to Read, while one that ends after its reply goes through
 * EndSending to Drain. Each pending handler holds a shared_ptr to its Exchange, so the socket and
 * buffers outlive the operation that uses them.
 */
#include "tests/service/HttpBackendTestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class HttpBackendTestServer::Impl {
public:
    explicit Impl(HttpBackendTestServer& owner) : owner_(owner) {
        // Port 0 lets the system pick a free port, which Port() reads back from the bound
        // acceptor.
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(endpoint.protocol());
        acceptor_.bind(endpoint);
        acceptor_.listen();
        Accept();
    }

    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

    void Poll() {
        // An io_context that runs out of work stops, and poll() on a stopped one runs nothing
        // until restart().
        if (io_.stopped()) io_.restart();
        io_.poll();
    }

private:
    struct Exchange {
        explicit Exchange(tcp::socket s) : socket(std::move(s)) {}
        tcp::socket socket;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
    };

    void Accept() {
        acceptor_.async_accept([this](const beast::error_code& ec, tcp::socket socket) {
            if (ec) return;
            ++owner_.connectionsAccepted;
            ++owner_.connectionsOpen;
            Read(std::make_shared<Exchange>(std::move(socket)));
            Accept();
        });
    }

    void Read(const std::shared_ptr<Exchange>& exchange) {
        // Clears the last request before the next parse; the buffer is kept, because it may
        // already hold bytes read past that request.
        exchange->request = {};
        http::async_read(exchange->socket, exchange->buffer, exchange->request,
                         [this, exchange](const beast::error_code& readError, size_t) {
                             if (readError) {
                                 // A client's close between requests arrives as a read error. The
                                 // count falls once per connection, either here or in Drain.
                                 --owner_.connectionsOpen;
                                 return;
                             }
                             Answer(exchange);
                         });
    }

    void Answer(const std::shared_ptr<Exchange>& exchange) {
        const auto& request = exchange->request;
        owner_.requests.push_back({std::string(request.method_string()), std::string(request.target()),
                                   std::string(request[http::field::content_type]), request.body()});
        if (owner_.silent) {
            // Without this reference the exchange would die with the read handler and close its
            // socket, and the client would see a closed connection instead of silence.
            held_.push_back(exchange);
            return;
        }
        if (!owner_.rawReply.empty()) {
            // asio::buffer only points at rawReply, so the string must stay unchanged until the
            // write has finished.
            asio::async_write(exchange->socket, asio::buffer(owner_.rawReply),
                              [this, exchange](const beast::error_code&, size_t) { EndSending(exchange); });
            return;
        }
        exchange->response = {};
        exchange->response.version(request.version());
        exchange->response.result(static_cast<unsigned>(owner_.status));
        exchange->response.set(http::field::content_type, "application/json");
        if (!owner_.padding.empty()) exchange->response.set("X-Padding", owner_.padding);
        exchange->response.body() = owner_.body;
        // Both sides must agree: a request that asks to close ends the connection even when the
        // test left keepAlive on.
        const bool keepAlive = owner_.keepAlive && request.keep_alive();
        exchange->response.keep_alive(keepAlive);
        // Sets Content-Length from the body, so it has to follow the body's assignment.
        exchange->response.prepare_payload();
        http::async_write(exchange->socket, exchange->response,
                          [this, exchange, keepAlive](const beast::error_code& ec, size_t) {
                              if (!ec && keepAlive) {
                                  Read(exchange);
                              } else {
                                  EndSending(exchange);
                              }
                          });
    }

    // Sends nothing more and waits for the client to close, so that the count of open connections
    // follows the client's side.
    void EndSending(const std::shared_ptr<Exchange>& exchange) {
        beast::error_code ignored;
        exchange->socket.shutdown(tcp::socket::shutdown_send, ignored);
        Drain(exchange);
    }

    void Drain(const std::shared_ptr<Exchange>& exchange) {
        // What arrives is thrown away, so the connections can share one array.
        exchange->socket.async_read_some(asio::buffer(drained_), [this, exchange](const beast::error_code& ec, size_t) {
            if (ec) {
                --owner_.connectionsOpen;
            } else {
                Drain(exchange);
            }
        });
    }

    HttpBackendTestServer& owner_;
    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    std::vector<std::shared_ptr<Exchange>> held_;
    char drained_[512];
};

HttpBackendTestServer::HttpBackendTestServer() : impl_(std::make_unique<Impl>(*this)) {}

HttpBackendTestServer::~HttpBackendTestServer() = default;

uint16_t HttpBackendTestServer::Port() const { return impl_->Port(); }

std::string HttpBackendTestServer::Address() const { return "http://127.0.0.1:" + std::to_string(Port()); }

void HttpBackendTestServer::Poll() { impl_->Poll(); }
