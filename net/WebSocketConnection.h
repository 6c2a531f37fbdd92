#pragma once
// One WebSocket connection, the client's end or the server's, over TCP or TLS, on an I/O context
// its owner polls: no thread. It reads whole text frames, writes frames from a queue with a byte
// cap, and closes with a reason. Whatever the peer sends (a refusal instead of an upgrade, a
// binary, masked or invalid frame, nothing at all) ends in one `ended` report with a log line.
//
// Every connection reports `ended` exactly once, and nothing after it. The report comes from an
// I/O handler (or one posted to the context), never from inside Send, nor from inside Close of an
// open connection; Fail, and Close during the handshake, report at once, for an owner that ends
// the connection from its own poll.
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "net/SharedFrame.h"

namespace boost::asio {
class io_context;
namespace ssl {
class context;
}
}  // namespace boost::asio

class WebSocketQueueBudget;

class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
public:
    enum class Role { Client, Server };
    enum class CloseCode : uint16_t { Normal = 1000, GoingAway = 1001, PolicyError = 1008, TryAgainLater = 1013 };

    struct Options {
        Role role = Role::Client;
        // Log lines read "<component>: <peer> sent a binary frame; closing".
        std::string component;
        std::string peer;
        // Sent as User-Agent by a client, as Server by a server.
        std::string product;
        // A bigger frame from the peer ends the connection.
        size_t maxIncomingFrameBytes = 0;
        // Bytes waiting to be written beyond which the peer counts as not reading: the connection
        // ends at once and its queue is dropped.
        size_t maxQueuedBytes = 8u << 20;
        // The queues of many connections together; none: no bound beyond each one's own.
        std::shared_ptr<WebSocketQueueBudget> budget;
        // The upgrade request or response, until the handshake is done, and the close handshake.
        std::chrono::milliseconds handshakeTimeout{10'000};
        // Silence after which the peer is pinged, and dropped when the ping goes unanswered; 0: never.
        std::chrono::milliseconds idleTimeout{0};
        // The HTTP upgrade message: its header, and the body of a refusal (a reply other than 101).
        size_t maxUpgradeHeaderBytes = 8 * 1024;
        size_t maxUpgradeBodyBytes = 16 * 1024;
    };

    struct Handlers {
        std::function<void()> opened;
        std::function<void(std::string_view frame)> frame;
        std::function<void(const std::string& reason, bool wasOpen)> ended;
    };

    struct Target {
        std::string host;  // a name or an IP address, IPv6 without brackets
        uint16_t port = 0;
        std::string path = "/";
    };

    // A client: resolves, connects, speaks TLS when `tls` is given, and upgrades.
    static std::shared_ptr<WebSocketConnection> Connect(boost::asio::io_context& io, boost::asio::ssl::context* tls,
                                                        Target target, Options options, Handlers handlers);
    // A server's end of an accepted socket: answers the upgrade.
    static std::shared_ptr<WebSocketConnection> Accept(boost::asio::ip::tcp::socket socket, Options options,
                                                       Handlers handlers);

    virtual ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Queues a frame; false when the connection is not open or closing, or when the frame took it
    // over its queue limit, which ends it.
    bool Send(SharedFrame frame);
    // Sends what is queued, then the close frame; ends when the peer answers or the time-out passes.
    // During the handshake it ends, and reports, at once.
    void Close(CloseCode code, const std::string& reason);
    // Ends now and reports now.
    void Fail(const std::string& reason);
    // Ends now and reports nothing: the owner is going away.
    void Abandon();

    bool IsOpen() const { return open_ && !reported_; }
    bool Writing() const { return writing_ && !ended_; }
    size_t QueuedBytes() const { return queuedBytes_; }

    // A close frame carries at most 123 bytes of reason: cut on a UTF-8 character boundary.
    static std::string CloseReasonText(const std::string& reason);

protected:
    WebSocketConnection(Options options, Handlers handlers);
    const Options& Settings() const { return options_; }
    bool Ended() const { return ended_; }

    // What each stream type does.
    virtual void ReadFrame() = 0;
    virtual void WriteFrame(const SharedFrame& frame) = 0;
    // Sends the close frame, waits up to `timeout` for the peer's, then closes the socket.
    virtual void WriteClose(CloseCode code, const std::string& reason, std::chrono::milliseconds timeout) = 0;
    virtual void CloseSocket() = 0;
    virtual void Post(std::function<void()> action) = 0;
    // The close frame the peer sent: its code (0: none) and reason.
    virtual std::pair<uint16_t, std::string> PeerClose() const = 0;

    // Completions, from the stream type.
    void Upgraded(const boost::system::error_code& error, const std::string& finding);
    // True when the next frame should be read.
    bool FrameRead(const boost::system::error_code& error, bool text, std::string_view data);
    void FrameWritten(const boost::system::error_code& error);
    void CloseWritten();

private:
    void WriteNext();
    void StartClose();
    // After a protocol fault the close frame is sent, but its answer is not waited for long.
    static constexpr std::chrono::milliseconds kFaultCloseTimeout{1000};
    void ReadFailed(const boost::system::error_code& error);
    // Reports the loss now; the close frame still goes out if it can, then the socket closes.
    void FailWithClose(CloseCode code, const std::string& reason);
    // Closes the socket and drops the queue now; the report follows from the I/O context.
    void Overflow(const std::string& reason);
    void DropQueue();
    void End(const std::string& reason);
    void Report(const std::string& reason);
    const char* PeerRole() const;
    LogLevel EndLevel() const;

    friend class WebSocketQueueBudget;

    Options options_;
    Handlers handlers_;
    std::deque<SharedFrame> queue_;
    size_t queuedBytes_ = 0;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    // The owner has heard `ended`; the socket may still be closing.
    bool reported_ = false;
    bool ended_ = false;
    CloseCode closeCode_ = CloseCode::Normal;
    std::string closeReason_;
};
