/*
 * Parses a service address, runs one WebSocket connection on a private I/O context and turns what
 * the transport reports into queued events. Open starts a connection whose handlers call Report,
 * which updates the state flags and appends to pending_; Poll runs the handlers and then passes
 * the queue to the caller. Handlers run only inside calls to the channel, so without regular Poll
 * calls nothing arrives and no connect timeout is noticed. Transport calls that may throw go
 * through Guarded, which fails the connection instead of letting the exception out.
 */
#include "session/WebSocketChannel.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cctype>
#include <exception>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"
#include "net/WebSocketConnection.h"

namespace asio = boost::asio;

namespace {
struct OpenedEvent {};
struct FrameEvent {
    // An owned copy, because the handler only gets a view and delivery waits until Poll.
    std::string frame;
};
struct ClosedEvent {
    std::string reason;
    bool wasOpen = false;
};
using ChannelEvent = std::variant<OpenedEvent, FrameEvent, ClosedEvent>;

bool IsHostNameChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 0x7F can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

bool IsPathChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Accepts 0x21 to 0x7E except '#'. A space or line break would break the upgrade's request
    // line, and non-ASCII bytes are refused, not percent-encoded.
    return u > 0x20 && u < 0x7F && c != '#';
}

int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

class WebSocketChannel::Impl {
public:
    // Relies on the member order: the text is moved into addressText_ first and parsed from there.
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
        // The context is built once and reused by later calls. tls_ is set only after loading
        // succeeded, so a failed attempt starts afresh next time.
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
        // Each handler carries the number of its own Open. Once a second Open has raised it from 1
        // to 2, a late event of connection 1 no longer matches in Report and is dropped.
        const uint64_t generation = ++generation_;
        WebSocketConnection::Handlers handlers;
        handlers.opened = [this, generation] { Report(generation, OpenedEvent{}); };
        handlers.frame = [this, generation](std::string_view frame) {
            Report(generation, FrameEvent{std::string(frame)});
        };
        handlers.ended = [this, generation](const std::string& reason, bool wasOpen) {
            Report(generation, ClosedEvent{reason, wasOpen});
        };
        connection_.reset();
        Guarded([&] {
            connection_ = WebSocketConnection::Connect(io_, address_->secure ? tls_.get() : nullptr,
                                                       {address_->host, address_->port, address_->path},
                                                       ConnectionOptions(), std::move(handlers));
        });
        // When Connect throws, Guarded logs it and connection_ stays empty, so the failure is told
        // by the return value and not by an OnClosed.
        if (!connection_) return false;
        connecting_ = true;
        closeRequested_ = false;
        // The clock counts microseconds: with the default 10,000 ms and a clock at 5,000,000, the
        // deadline is 15,000,000.
        deadline_ = options_.clock() +
                    std::chrono::duration_cast<std::chrono::microseconds>(options_.connectTimeout).count();
        return true;
    }

    bool Send(std::string frame) {
        if (!open_) return false;
        // A frame of exactly the limit still goes out; a larger one is refused and the connection
        // stays open.
        if (frame.size() > options_.maxOutgoingFrameBytes) {
            Log::Warning("WebSocketChannel: not sending a frame of ", frame.size(), " bytes (limit ",
                         options_.maxOutgoingFrameBytes, ")");
            return false;
        }
        // Stays false when the call throws, in which case the connection has been failed as well.
        bool queued = false;
        Guarded([&] { queued = connection_->Send(MakeSharedFrame(std::move(frame))); });
        return queued;
    }

    // Runs the I/O context until nothing is being written or 250 ms have passed, waiting at most
    // 10 ms at a time so the conditions are checked again. It uses the real clock, since a manual
    // options_.clock that stands still would never end the loop. Events that arrive meanwhile wait
    // in pending_ for the next Poll.
    void Flush() {
        constexpr auto kMaxFlush = std::chrono::milliseconds(250);
        const auto until = std::chrono::steady_clock::now() + kMaxFlush;
        Guarded([&] {
            while (connection_ && connection_->Writing() && std::chrono::steady_clock::now() < until) {
                // A context that ran out of work counts as stopped and runs no further handlers
                // until it is restarted.
                if (io_.stopped()) io_.restart();
                io_.run_one_for(std::chrono::milliseconds(10));
            }
        });
    }

    void Close(const std::string& reason) {
        if (!connection_ || (!open_ && !connecting_)) return;
        // During a handshake connecting_ stays set, so Open is refused and Poll's deadline still
        // applies until the connection reports its end.
        open_ = false;
        closeRequested_ = true;
        // Drops frames that arrived but were not delivered yet; opened and closed events stay
        // queued.
        std::erase_if(pending_, [](const ChannelEvent& event) { return std::holds_alternative<FrameEvent>(event); });
        Guarded([&] { connection_->Close(WebSocketConnection::CloseCode::Normal, reason); });
    }

    bool IsOpen() const { return open_; }

    void Poll(FrameChannelEvents& events) {
        Guarded([&] {
            if (io_.stopped()) io_.restart();
            // poll_one never blocks and returns 0 when no handler is ready. With a budget of 256
            // and 300 ready handlers, 256 run now and 44 are left for the next Poll.
            for (size_t i = 0; i < options_.handlerBudget && io_.poll_one() > 0; ++i) {
            }
            // Checked after the handlers, so a handshake that completes in this same Poll has
            // already cleared connecting_ and is not timed out.
            if (connecting_ && options_.clock() >= deadline_) {
                const std::string reason =
                    "connect timed out after " + std::to_string(options_.connectTimeout.count()) + " ms";
                Log::Warning("WebSocketChannel: ", reason, " (", addressText_, ")");
                connection_->Fail(reason);
            }
        });
        std::vector<ChannelEvent> due;
        // Callbacks may call back into the channel and change pending_, so the loop walks a vector
        // of its own. What they queue is delivered by the next Poll.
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
    WebSocketConnection::Options ConnectionOptions() const {
        WebSocketConnection::Options options;
        options.role = WebSocketConnection::Role::Client;
        options.component = "WebSocketChannel";
        // After parsing, only a host that came in brackets can contain a colon. It gets them back
        // so the port stays readable: "::1" and 8080 give "[::1]:8080".
        const bool ipv6 = address_->host.find(':') != std::string::npos;
        options.peer = (ipv6 ? "[" + address_->host + "]" : address_->host) + ":" + std::to_string(address_->port);
        options.product = "poker-client";
        options.maxIncomingFrameBytes = options_.maxIncomingFrameBytes;
        options.maxQueuedBytes = options_.maxQueuedBytes;
        options.handshakeTimeout = options_.connectTimeout;
        options.maxUpgradeHeaderBytes = options_.maxUpgradeHeaderBytes;
        options.maxUpgradeBodyBytes = options_.maxUpgradeBodyBytes;
        return options;
    }

    // Nothing the transport throws (out of memory, a system error, anything) leaves the channel:
    // the connection is lost, with a log line.
    template <class Action>
    void Guarded(Action&& action) {
        try {
            action();
        } catch (const std::exception& error) {
            Lost(error.what());
        } catch (...) {
            Lost("unknown error");
        }
    }

    void Lost(const std::string& what) {
        Log::Error("WebSocketChannel: the transport failed (", what, "); the connection is lost");
        // The flags are not touched here; they change when the connection's ended handler reaches
        // Report.
        if (connection_) connection_->Fail("the transport failed: " + what);
    }

    template <class Event>
    void Report(uint64_t generation, Event event) {
        if (generation != generation_) return;
        // Once closed here, the caller hears nothing more than the OnClosed.
        if (closeRequested_ && !std::is_same_v<Event, ClosedEvent>) return;
        // State changes as soon as the transport reports, so IsOpen can be true before the caller
        // gets OnOpened.
        if constexpr (std::is_same_v<Event, OpenedEvent>) {
            connecting_ = false;
            open_ = true;
        } else if constexpr (std::is_same_v<Event, ClosedEvent>) {
            connecting_ = false;
            open_ = false;
        }
        pending_.emplace_back(std::in_place_type<Event>, std::move(event));
    }

    std::string addressText_;
    std::optional<Address> address_;
    Options options_;
    // Before the I/O context, so connections torn down with it can still reach it.
    std::unique_ptr<asio::ssl::context> tls_;
    // Declared before connection_ and therefore destroyed after it. The hint 1 tells Asio that a
    // single thread runs the context.
    asio::io_context io_{1};
    std::shared_ptr<WebSocketConnection> connection_;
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
    // Without a slash, find gives npos, the whole rest is the authority and the path keeps its
    // default.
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
        // An IPv6 host has colons of its own, so the port is looked for only right after the
        // bracket. In "[::1]:8443" the bracket is at 4, the host is characters 1 to 3 and the port
        // starts at 6.
        if (close == std::string_view::npos || close + 1 >= authority.size() || authority[close + 1] != ':') {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        port = authority.substr(close + 2);
        for (char c : host) {
            if (!IsIpv6Char(c)) return std::nullopt;
        }
    } else {
        // An IPv6 address without brackets, such as "::1:80", splits at the last colon and is then
        // refused for the colons left in its host.
        const size_t colon = authority.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        for (char c : host) {
            if (!IsHostNameChar(c)) return std::nullopt;
        }
    }
    // Five digits at most keep the value below 100,000, so the sum cannot overflow; 70000 passes
    // here and fails the range check.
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

// Defined here because unique_ptr needs the complete Impl to delete it.
WebSocketChannel::~WebSocketChannel() = default;

bool WebSocketChannel::Open() { return impl_->Open(); }

bool WebSocketChannel::Send(std::string frame) { return impl_->Send(std::move(frame)); }

void WebSocketChannel::Flush() { impl_->Flush(); }

void WebSocketChannel::Close(const std::string& reason) { impl_->Close(reason); }

bool WebSocketChannel::IsOpen() const { return impl_->IsOpen(); }

void WebSocketChannel::Poll(FrameChannelEvents& events) { impl_->Poll(events); }
