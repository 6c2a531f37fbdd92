#include "tests/service/HttpBackendTestServer.h"

#include <boost/asio/io_context.hpp>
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
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(endpoint.protocol());
        acceptor_.bind(endpoint);
        acceptor_.listen();
        Accept();
    }

    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

    void Poll() {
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
            auto exchange = std::make_shared<Exchange>(std::move(socket));
            http::async_read(exchange->socket, exchange->buffer, exchange->request,
                             [this, exchange](const beast::error_code& readError, size_t) {
                                 Answer(exchange, readError);
                             });
            Accept();
        });
    }

    void Answer(const std::shared_ptr<Exchange>& exchange, const beast::error_code& ec) {
        if (ec) return;
        const auto& request = exchange->request;
        owner_.requests.push_back({std::string(request.method_string()), std::string(request.target()),
                                   std::string(request[http::field::content_type]), request.body()});
        if (owner_.silent) {
            held_.push_back(exchange);
            return;
        }
        exchange->response.version(request.version());
        exchange->response.result(static_cast<unsigned>(owner_.status));
        exchange->response.set(http::field::content_type, "application/json");
        exchange->response.body() = owner_.body;
        exchange->response.keep_alive(false);
        exchange->response.prepare_payload();
        http::async_write(exchange->socket, exchange->response, [exchange](const beast::error_code&, size_t) {
            beast::error_code ignored;
            exchange->socket.shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    HttpBackendTestServer& owner_;
    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    std::vector<std::shared_ptr<Exchange>> held_;
};

HttpBackendTestServer::HttpBackendTestServer() : impl_(std::make_unique<Impl>(*this)) {}

HttpBackendTestServer::~HttpBackendTestServer() = default;

uint16_t HttpBackendTestServer::Port() const { return impl_->Port(); }

std::string HttpBackendTestServer::Address() const { return "http://127.0.0.1:" + std::to_string(Port()); }

void HttpBackendTestServer::Poll() { impl_->Poll(); }
