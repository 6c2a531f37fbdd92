#pragma once
// The layer a WebSocket stream reads and writes through. TCP, TLS and the fuzz targets' test
// stream all sit behind this one type, so the WebSocket code is compiled once for all of them
// (and each of them once, with one completion type). Until the upgrade has passed, each read goes
// through a WebSocketUpgradeScreen before the WebSocket library sees it, so a hostile upgrade
// message fails the handshake instead of filling memory. When the WebSocket library tears the
// connection down, the layer closes at once, where the library would wait for the peer to close
// first: a peer that broke the protocol, or stopped reading, cannot hold the connection open.
#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "net/WebSocketUpgradeScreen.h"

class WebSocketLayer {
public:
    using executor_type = boost::asio::any_io_executor;

    // A read or write completion of any type: move-only, called once.
    class Completion {
    public:
        template <class Handler, class = std::enable_if_t<!std::is_same_v<std::decay_t<Handler>, Completion>>>
        explicit Completion(Handler&& handler)
            : call_(std::make_unique<Of<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

        void operator()(const boost::system::error_code& error, std::size_t bytes) {
            const auto call = std::move(call_);
            call->Run(error, bytes);
        }

    private:
        struct Call {
            virtual ~Call() = default;
            virtual void Run(const boost::system::error_code& error, std::size_t bytes) = 0;
        };
        template <class Handler>
        struct Of final : Call {
            explicit Of(Handler&& handler) : handler(std::move(handler)) {}
            explicit Of(const Handler& handler) : handler(handler) {}
            void Run(const boost::system::error_code& error, std::size_t bytes) override {
                std::move(handler)(error, bytes);
            }
            Handler handler;
        };
        std::unique_ptr<Call> call_;
    };

    // Up to 16 buffers of one write; a write may take fewer than it is offered.
    struct Buffers {
        std::array<boost::asio::const_buffer, 16> parts;
        std::size_t count = 0;
        const boost::asio::const_buffer* begin() const { return parts.data(); }
        const boost::asio::const_buffer* end() const { return parts.data() + count; }
    };

    // The stream underneath.
    class Stream {
    public:
        virtual ~Stream() = default;
        virtual executor_type Executor() = 0;
        virtual void ReadSome(boost::asio::mutable_buffer into, Completion done) = 0;
        virtual void WriteSome(const Buffers& from, Completion done) = 0;
        virtual void Close() = 0;
    };

    WebSocketLayer(std::unique_ptr<Stream> stream, std::shared_ptr<WebSocketUpgradeScreen> screen)
        : stream_(std::move(stream)), screen_(std::move(screen)) {}

    executor_type get_executor() { return stream_->Executor(); }
    Stream& Lower() { return *stream_; }
    void Close() { stream_->Close(); }

    template <class MutableBuffers, class Handler>
    auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        return boost::asio::async_initiate<Handler, void(boost::system::error_code, std::size_t)>(
            [this](auto&& completion, boost::asio::mutable_buffer into) {
                ReadSome(into, Completion(std::forward<decltype(completion)>(completion)));
            },
            handler, First(buffers));
    }

    template <class ConstBuffers, class Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        Buffers from;
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers) && from.count < from.parts.size(); ++it) {
            from.parts[from.count++] = boost::asio::const_buffer(*it);
        }
        return boost::asio::async_initiate<Handler, void(boost::system::error_code, std::size_t)>(
            [this](auto&& completion, const Buffers& parts) {
                stream_->WriteSome(parts, Completion(std::forward<decltype(completion)>(completion)));
            },
            handler, from);
    }

private:
    // A read may fill only the first buffer that has room.
    template <class MutableBuffers>
    static boost::asio::mutable_buffer First(const MutableBuffers& buffers) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
             ++it) {
            const boost::asio::mutable_buffer part(*it);
            if (part.size() > 0) return part;
        }
        return {};
    }

    void ReadSome(boost::asio::mutable_buffer into, Completion done);

    std::unique_ptr<Stream> stream_;
    std::shared_ptr<WebSocketUpgradeScreen> screen_;
};

inline void beast_close_socket(WebSocketLayer& layer) { layer.Close(); }

template <class Handler>
void async_teardown(boost::beast::role_type, WebSocketLayer& layer, Handler&& handler) {
    layer.Close();
    boost::asio::post(layer.get_executor(),
                      boost::beast::bind_front_handler(std::forward<Handler>(handler), boost::system::error_code()));
}
