#pragma once
// The client's end of one WebSocket connection to the service ("ws://HOST:PORT[/path]" or
// "wss://..."), run on an I/O context of its own that Poll() drives from the main loop: no thread.
// Every Open() that returns true ends in exactly one OnClosed, whether the connection failed,
// timed out, was closed by the service, broke, or was closed here.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/FrameChannel.h"

class WebSocketChannel : public FrameChannel {
public:
    struct Address {
        bool secure = false;
        std::string host;
        uint16_t port = 0;
        std::string path = "/";
    };

    struct Options {
        // From Open() to the end of the WebSocket handshake (TCP, TLS and upgrade together).
        std::chrono::milliseconds connectTimeout{10'000};
        // Bigger frames from the service fail the connection; bigger ones to it are not sent.
        size_t maxIncomingFrameBytes;
        size_t maxOutgoingFrameBytes;
        // Unsent bytes beyond which the service counts as not reading: the connection is lost.
        size_t maxQueuedBytes = 8u << 20;
        // The service's answer to the upgrade: its header, and the body of a refusal (not 101).
        size_t maxUpgradeHeaderBytes = 8 * 1024;
        size_t maxUpgradeBodyBytes = 16 * 1024;
        // Extra trust anchors (PEM) for wss, beside the system's.
        std::string caFile;
        // Microseconds on a steady clock; tests hand in a manual one. Empty: std::chrono::steady_clock.
        std::function<int64_t()> clock;
        // I/O handlers one Poll() runs at most, so a busy connection cannot stall a frame.
        size_t handlerBudget = 256;

        Options();
    };

    // Accepts only ws:// and wss:// with a host and a port in 1..65535; the path defaults to "/".
    static std::optional<Address> ParseAddress(std::string_view text);

    explicit WebSocketChannel(std::string address, Options options = Options());
    ~WebSocketChannel() override;
    WebSocketChannel(const WebSocketChannel&) = delete;
    WebSocketChannel& operator=(const WebSocketChannel&) = delete;

    bool Open() override;
    bool Send(std::string frame) override;
    void Flush() override;
    void Close(const std::string& reason) override;
    bool IsOpen() const override;
    void Poll(FrameChannelEvents& events) override;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
