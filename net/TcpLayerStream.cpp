/*
 * Carries a WebSocketLayer stream over a plain TCP socket. Connecting takes one of two ways,
 * straight to an IP address or through the resolver, and both end in the same connect step, which
 * reports through `done`. Reads and writes hand their result to the given completion, and Close
 * ends whatever is pending.
 */
#include "net/TcpLayerStream.h"

using tcp = boost::asio::ip::tcp;

void TcpLayerStream::Connect(boost::beast::tcp_stream& stream, std::optional<tcp::resolver>& resolver,
                             const std::string& host, uint16_t port, Connected done) {
    // The stream is captured by reference and must outlive the connect; host, port and `done` are
    // copied because the caller's may be gone by then.
    const auto connect = [&stream, host, port, done](const tcp::resolver::results_type& endpoints) {
        stream.async_connect(endpoints, [&stream, host, port, done](const boost::system::error_code& error,
                                                                    const tcp::endpoint&) {
            if (error) {
                done("cannot connect to " + host + ":" + std::to_string(port) + ": " + error.message());
                return;
            }
            boost::system::error_code ignored;
            // Sends small frames at once instead of waiting to gather more data. A failure is
            // ignored because the connection works without it.
            stream.socket().set_option(tcp::no_delay(true), ignored);
            done({});
        });
    };
    boost::system::error_code notIp;
    const auto ip = boost::asio::ip::make_address(host, notIp);
    if (!notIp) {
        // Wraps the single address as a resolver result, so that `connect` serves both ways.
        connect(tcp::resolver::results_type::create(tcp::endpoint(ip, port), host, std::to_string(port)));
        return;
    }
    resolver.emplace(stream.get_executor());
    resolver->async_resolve(host, std::to_string(port),
                            [host, done, connect](const boost::system::error_code& error,
                                                  const tcp::resolver::results_type& results) {
                                if (error) {
                                    done("cannot resolve " + host + ": " + error.message());
                                    return;
                                }
                                connect(results);
                            });
}

void TcpLayerStream::ReadSome(boost::asio::mutable_buffer into, WebSocketLayer::Completion done) {
    // May complete with fewer bytes than `into` holds; the buffer must stay valid until then.
    stream_.async_read_some(into, [done = std::move(done)](const boost::system::error_code& error,
                                                           std::size_t bytes) mutable { done(error, bytes); });
}

void TcpLayerStream::WriteSome(const WebSocketLayer::Buffers& from, WebSocketLayer::Completion done) {
    stream_.async_write_some(from, [done = std::move(done)](const boost::system::error_code& error,
                                                            std::size_t bytes) mutable { done(error, bytes); });
}

void TcpLayerStream::Close() {
    // The resolver exists only after a lookup was started; an IP address never creates one.
    if (resolver_) resolver_->cancel();
    boost::system::error_code ignored;
    stream_.socket().close(ignored);
}
