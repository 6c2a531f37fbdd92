#include "session/WebSocketChannel.h"

#include <openssl/ssl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <deque>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
struct OpenedEvent {};
struct FrameEvent {
    std::string frame;
};
struct ClosedEvent {
    std::string reason;
    bool wasOpen = false;
};
using ChannelEvent = std::variant<OpenedEvent, FrameEvent, ClosedEvent>;

// A close frame carries at most 123 bytes of reason; cut on a UTF-8 character boundary.
std::string CloseReasonText(const std::string& reason) {
    constexpr size_t kLimit = 123;
    if (reason.size() <= kLimit) return reason;
    size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    return reason.substr(0, cut);
}

bool IsHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

bool IsPathChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && c != '#';
}

int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One connection attempt and, when it succeeds, the open connection. The channel makes a new one
// for each Open(); handlers keep it alive until they have run.
class Connection {
public:
    using Report = std::function<void(ChannelEvent)>;
    virtual ~Connection() = default;
    virtual void Start() = 0;
    virtual void Write(std::string frame) = 0;
    virtual void Close(const std::string& reason) = 0;
    // Ends the connection at once (time-out, channel closing while connecting).
    virtual void Fail(const std::string& reason) = 0;
    virtual bool Writing() const = 0;
};

template <bool Secure>
class ConnectionOf final : public Connection, public std::enable_shared_from_this<ConnectionOf<Secure>> {
    using Layer = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
    using Stream = websocket::stream<Layer>;

public:
    ConnectionOf(asio::io_context& io, asio::ssl::context* tls, WebSocketChannel::Address address,
                 const WebSocketChannel::Options& options, Report report)
        : ws_(MakeStream(io, tls)),
          resolver_(io),
          address_(std::move(address)),
          maxFrameBytes_(options.maxIncomingFrameBytes),
          handshakeTimeout_(options.connectTimeout),
          report_(std::move(report)) {}

    void Start() override {
        boost::system::error_code error;
        const auto ip = asio::ip::make_address(address_.host, error);
        if (!error) {
            Connect(tcp::endpoint(ip, address_.port));
            return;
        }
        resolver_.async_resolve(address_.host, std::to_string(address_.port),
                                [self = this->shared_from_this()](const beast::error_code& ec,
                                                                  const tcp::resolver::results_type& results) {
                                    if (self->ended_) return;
                                    if (ec) {
                                        self->Fail("cannot resolve " + self->address_.host + ": " + ec.message());
                                        return;
                                    }
                                    self->Connect(results);
                                });
    }

    void Write(std::string frame) override {
        outbox_.push_back(std::move(frame));
        if (!writing_) WriteNext();
    }

    void Close(const std::string& reason) override {
        if (ended_ || closing_) return;
        if (!open_) {
            Fail(reason);
            return;
        }
        closing_ = true;
        closeReason_ = reason;
        if (!writing_) StartClose();
    }

    void Fail(const std::string& reason) override {
        if (ended_) return;
        ended_ = true;
        const bool wasOpen = open_;
        open_ = false;
        boost::system::error_code ignored;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ignored);
        report_(ClosedEvent{reason, wasOpen});
    }

    bool Writing() const override { return writing_ && !ended_; }

private:
    static Stream MakeStream(asio::io_context& io, asio::ssl::context* tls) {
        if constexpr (Secure) {
            return Stream(io, *tls);
        } else {
            (void)tls;
            return Stream(io);
        }
    }

    template <typename Endpoints>
    void Connect(const Endpoints& endpoints) {
        auto onConnected = [self = this->shared_from_this()](const beast::error_code& ec, auto&&...) {
            if (self->ended_) return;
            if (ec) {
                self->Fail("cannot connect to " + self->address_.host + ":" + std::to_string(self->address_.port) +
                           ": " + ec.message());
                return;
            }
            boost::system::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
            self->SecureHandshake();
        };
        beast::get_lowest_layer(ws_).async_connect(endpoints, std::move(onConnected));
    }

    void SecureHandshake() {
        if constexpr (Secure) {
            auto& tls = ws_.next_layer();
            boost::system::error_code notIp;
            asio::ip::make_address(address_.host, notIp);
            // Server name indication takes host names only, never address literals.
            if (notIp && !SSL_set_tlsext_host_name(tls.native_handle(), address_.host.c_str())) {
                Fail("cannot set the TLS server name");
                return;
            }
            tls.set_verify_mode(asio::ssl::verify_peer);
            tls.set_verify_callback(asio::ssl::host_name_verification(address_.host));
            tls.async_handshake(asio::ssl::stream_base::client,
                                [self = this->shared_from_this()](const beast::error_code& ec) {
                                    if (self->ended_) return;
                                    if (ec) {
                                        self->Fail("TLS handshake failed: " + ec.message());
                                        return;
                                    }
                                    self->UpgradeHandshake();
                                });
        } else {
            UpgradeHandshake();
        }
    }

    void UpgradeHandshake() {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = handshakeTimeout_;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.read_message_max(maxFrameBytes_);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "poker-client"); }));
        const bool ipv6 = address_.host.find(':') != std::string::npos;
        const std::string hostHeader =
            (ipv6 ? "[" + address_.host + "]" : address_.host) + ":" + std::to_string(address_.port);
        ws_.async_handshake(hostHeader, address_.path, [self = this->shared_from_this()](const beast::error_code& ec) {
            if (self->ended_) return;
            if (ec) {
                self->Fail("WebSocket handshake failed: " + ec.message());
                return;
            }
            self->open_ = true;
            self->ws_.text(true);
            self->report_(OpenedEvent{});
            self->Read();
        });
    }

    void Read() {
        ws_.async_read(inbox_, [self = this->shared_from_this()](const beast::error_code& ec, size_t) {
            if (self->ended_) return;
            if (ec) {
                self->OnReadError(ec);
                return;
            }
            if (!self->ws_.got_text()) {
                Log::Warning("WebSocketChannel: the service sent a binary frame; closing");
                self->inbox_.consume(self->inbox_.size());
                self->Close("binary frames are not accepted");
                return;
            }
            std::string frame = beast::buffers_to_string(self->inbox_.data());
            self->inbox_.consume(self->inbox_.size());
            self->report_(FrameEvent{std::move(frame)});
            self->Read();
        });
    }

    void OnReadError(const beast::error_code& ec) {
        if (closing_) {
            Fail(closeReason_);
            return;
        }
        std::string reason;
        // A close frame that came in counts even when the TCP teardown after it failed.
        if (ec == websocket::error::closed || ws_.reason().code != websocket::close_code::none) {
            const auto& closed = ws_.reason();
            reason = "closed by the service (" + std::to_string(closed.code) + ")";
            if (!closed.reason.empty()) reason += ": " + std::string(closed.reason.data(), closed.reason.size());
        } else if (ec == websocket::error::message_too_big) {
            reason = "the service sent a frame over " + std::to_string(maxFrameBytes_) + " bytes";
        } else {
            reason = "connection lost: " + ec.message();
        }
        Log::Warning("WebSocketChannel: ", reason);
        Fail(reason);
    }

    void WriteNext() {
        if (outbox_.empty()) {
            writing_ = false;
            if (closing_) StartClose();
            return;
        }
        writing_ = true;
        ws_.async_write(asio::buffer(outbox_.front()), [self = this->shared_from_this()](const beast::error_code& ec,
                                                                                           size_t) {
            if (self->ended_) return;
            if (ec) {
                if (self->closing_) {
                    self->Fail(self->closeReason_);
                } else {
                    Log::Warning("WebSocketChannel: sending failed: ", ec.message());
                    self->Fail("connection lost: " + ec.message());
                }
                return;
            }
            self->outbox_.pop_front();
            self->WriteNext();
        });
    }

    void StartClose() {
        if (closeStarted_) return;
        closeStarted_ = true;
        ws_.async_close(websocket::close_reason(websocket::close_code::normal, CloseReasonText(closeReason_)),
                        [self = this->shared_from_this()](const beast::error_code&) {
                            self->Fail(self->closeReason_);
                        });
    }

    Stream ws_;
    tcp::resolver resolver_;
    WebSocketChannel::Address address_;
    size_t maxFrameBytes_;
    std::chrono::milliseconds handshakeTimeout_;
    Report report_;
    beast::flat_buffer inbox_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool open_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool ended_ = false;
    std::string closeReason_;
};
}  // namespace

class WebSocketChannel::Impl {
public:
    Impl(std::string address, Options options)
        : addressText_(std::move(address)), address_(ParseAddress(addressText_)), options_(std::move(options)) {
        if (!options_.clock) options_.clock = SteadyMicros;
    }

    bool Open() {
        if (!address_) {
            Log::Warning("WebSocketChannel: refusing service address \"", addressText_,
                         "\": expected ws://HOST:PORT[/path] or wss://HOST:PORT[/path]");
            return false;
        }
        if (connecting_ || open_) {
            Log::Warning("WebSocketChannel: Open() while already connected or connecting");
            return false;
        }
        if (address_->secure && !tls_) {
            auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
            boost::system::error_code error;
            tls->set_default_verify_paths(error);
            if (!options_.caFile.empty()) tls->load_verify_file(options_.caFile, error);
            if (error) {
                Log::Warning("WebSocketChannel: cannot load trust anchors: ", error.message());
                return false;
            }
            tls_ = std::move(tls);
        }
        const uint64_t generation = ++generation_;
        auto report = [this, generation](ChannelEvent event) { Report(generation, std::move(event)); };
        if (address_->secure) {
            connection_ = std::make_shared<ConnectionOf<true>>(io_, tls_.get(), *address_, options_, report);
        } else {
            connection_ = std::make_shared<ConnectionOf<false>>(io_, nullptr, *address_, options_, report);
        }
        connecting_ = true;
        closeRequested_ = false;
        deadline_ = options_.clock() +
                    std::chrono::duration_cast<std::chrono::microseconds>(options_.connectTimeout).count();
        connection_->Start();
        return true;
    }

    bool Send(std::string frame) {
        if (!open_) return false;
        if (frame.size() > options_.maxOutgoingFrameBytes) {
            Log::Warning("WebSocketChannel: not sending a frame of ", frame.size(), " bytes (limit ",
                         options_.maxOutgoingFrameBytes, ")");
            return false;
        }
        connection_->Write(std::move(frame));
        return true;
    }

    void Flush() {
        constexpr auto kMaxFlush = std::chrono::milliseconds(250);
        const auto until = std::chrono::steady_clock::now() + kMaxFlush;
        while (connection_ && connection_->Writing() && std::chrono::steady_clock::now() < until) {
            if (io_.stopped()) io_.restart();
            io_.run_one_for(std::chrono::milliseconds(10));
        }
    }

    void Close(const std::string& reason) {
        if (!connection_ || (!open_ && !connecting_)) return;
        open_ = false;
        closeRequested_ = true;
        std::erase_if(pending_, [](const ChannelEvent& event) { return std::holds_alternative<FrameEvent>(event); });
        connection_->Close(reason);
    }

    bool IsOpen() const { return open_; }

    void Poll(FrameChannelEvents& events) {
        if (io_.stopped()) io_.restart();
        for (size_t i = 0; i < options_.handlerBudget && io_.poll_one() > 0; ++i) {
        }
        if (connecting_ && options_.clock() >= deadline_) {
            const std::string reason =
                "connect timed out after " + std::to_string(options_.connectTimeout.count()) + " ms";
            Log::Warning("WebSocketChannel: ", reason, " (", addressText_, ")");
            connection_->Fail(reason);
        }
        std::vector<ChannelEvent> due;
        due.swap(pending_);
        for (auto& event : due) {
            if (auto* frame = std::get_if<FrameEvent>(&event)) {
                events.OnFrame(frame->frame);
            } else if (auto* closed = std::get_if<ClosedEvent>(&event)) {
                events.OnClosed(closed->reason, closed->wasOpen);
            } else {
                events.OnOpened();
            }
        }
    }

private:
    void Report(uint64_t generation, ChannelEvent event) {
        if (generation != generation_) return;
        // Once closed here, the caller hears nothing more than the OnClosed.
        if (closeRequested_ && !std::holds_alternative<ClosedEvent>(event)) return;
        if (std::holds_alternative<OpenedEvent>(event)) {
            connecting_ = false;
            open_ = true;
        } else if (std::holds_alternative<ClosedEvent>(event)) {
            connecting_ = false;
            open_ = false;
        }
        pending_.push_back(std::move(event));
    }

    std::string addressText_;
    std::optional<Address> address_;
    Options options_;
    // Before the I/O context, so connections torn down with it can still reach it.
    std::unique_ptr<asio::ssl::context> tls_;
    asio::io_context io_{1};
    std::shared_ptr<Connection> connection_;
    uint64_t generation_ = 0;
    bool connecting_ = false;
    bool open_ = false;
    bool closeRequested_ = false;
    int64_t deadline_ = 0;
    std::vector<ChannelEvent> pending_;
};

WebSocketChannel::Options::Options()
    : maxIncomingFrameBytes(ServiceFrameCodec::MaxServerFrameBytes),
      maxOutgoingFrameBytes(ServiceFrameCodec::MaxClientFrameBytes) {}

std::optional<WebSocketChannel::Address> WebSocketChannel::ParseAddress(std::string_view text) {
    Address address;
    if (text.substr(0, 5) == "ws://") {
        text.remove_prefix(5);
    } else if (text.substr(0, 6) == "wss://") {
        address.secure = true;
        text.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    const size_t slash = text.find('/');
    std::string_view authority = text.substr(0, slash);
    if (slash != std::string_view::npos) {
        const std::string_view path = text.substr(slash);
        for (char c : path) {
            if (!IsPathChar(c)) return std::nullopt;
        }
        address.path = std::string(path);
    }
    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || close + 1 >= authority.size() || authority[close + 1] != ':') {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        port = authority.substr(close + 2);
        for (char c : host) {
            if (!IsIpv6Char(c)) return std::nullopt;
        }
    } else {
        const size_t colon = authority.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        for (char c : host) {
            if (!IsHostNameChar(c)) return std::nullopt;
        }
    }
    if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    address.host = std::string(host);
    address.port = static_cast<uint16_t>(value);
    return address;
}

WebSocketChannel::WebSocketChannel(std::string address, Options options)
    : impl_(std::make_unique<Impl>(std::move(address), std::move(options))) {}

WebSocketChannel::~WebSocketChannel() = default;

bool WebSocketChannel::Open() { return impl_->Open(); }

bool WebSocketChannel::Send(std::string frame) { return impl_->Send(std::move(frame)); }

void WebSocketChannel::Flush() { impl_->Flush(); }

void WebSocketChannel::Close(const std::string& reason) { impl_->Close(reason); }

bool WebSocketChannel::IsOpen() const { return impl_->IsOpen(); }

void WebSocketChannel::Poll(FrameChannelEvents& events) { impl_->Poll(events); }
