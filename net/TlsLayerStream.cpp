/*
 * Carries a WebSocketLayer stream over TLS. Connecting first reuses the TCP connect on the layer
 * below, then runs the client handshake, and `done` hears of success only after both. Reads and
 * writes pass through the TLS stream, while Close acts on the socket beneath it.
 */
#include "net/TlsLayerStream.h"

#include <openssl/ssl.h>

#include <boost/asio/ssl/host_name_verification.hpp>

void TlsLayerStream::Connect(const std::string& host, uint16_t port, TcpLayerStream::Connected done) {
    // The callback holds `this`, so the object must live until it has run.
    TcpLayerStream::Connect(stream_.next_layer(), resolver_, host, port,
                            [this, host, done](const std::string& failure) {
                                if (failure.empty()) {
                                    Handshake(host, done);
                                } else {
                                    done(failure);
                                }
                            });
}

void TlsLayerStream::Handshake(const std::string& host, const TcpLayerStream::Connected& done) {
    boost::system::error_code notIp;
    // Only the error matters: it tells a host name from an address literal.
    boost::asio::ip::make_address(host, notIp);
    // Server name indication takes host names only, never address literals.
    if (notIp && !SSL_set_tlsext_host_name(stream_.native_handle(), host.c_str())) {
        done("cannot set the TLS server name");
        return;
    }
    // Must be set before the handshake starts. verify_peer makes a bad certificate chain fail it,
    // and the callback also requires the certificate to match `host`.
    stream_.set_verify_mode(boost::asio::ssl::verify_peer);
    stream_.set_verify_callback(boost::asio::ssl::host_name_verification(host));
    // `done` is copied into the handler, since the reference may not last until the handshake
    // ends.
    stream_.async_handshake(boost::asio::ssl::stream_base::client, [done](const boost::system::error_code& error) {
        done(error ? "TLS handshake failed: " + error.message() : std::string());
    });
}

void TlsLayerStream::ReadSome(boost::asio::mutable_buffer into, WebSocketLayer::Completion done) {
    stream_.async_read_some(into, [done = std::move(done)](const boost::system::error_code& error,
                                                           std::size_t bytes) mutable { done(error, bytes); });
}

void TlsLayerStream::WriteSome(const WebSocketLayer::Buffers& from, WebSocketLayer::Completion done) {
    stream_.async_write_some(from, [done = std::move(done)](const boost::system::error_code& error,
                                                            std::size_t bytes) mutable { done(error, bytes); });
}

void TlsLayerStream::Close() {
    if (resolver_) resolver_->cancel();
    boost::system::error_code ignored;
    // Closes the TCP socket directly, without a TLS shutdown exchange, so there is no wait for the
    // peer.
    stream_.next_layer().socket().close(ignored);
}
