/*
 * Gathers the header of an upgrade from pieces of any size, judges it once it is complete, and
 * then either lets everything through or counts the body of a refusal. Feed drives it: HeaderDone
 * runs once, on the whole header, and Body takes whatever follows a refusal. A fault is final and
 * is returned again by each later Feed, while a passed header makes later calls return success at
 * once.
 */
#include "net/WebSocketUpgradeScreen.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/error.hpp>

#include "net/ServiceFrameCodec.h"

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;

namespace {
bool IsBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

WebSocketUpgradeScreen::WebSocketUpgradeScreen(Side side, size_t maxHeaderBytes, size_t maxBodyBytes)
    : side_(side), maxHeaderBytes_(maxHeaderBytes), maxBodyBytes_(maxBodyBytes) {}

// Twenty-one digits carry 126 bits and the 22nd the last two, so its low four must be zero. Only
// A, Q, g and w (0, 16, 32 and 48) fit.
bool WebSocketUpgradeScreen::IsKey(std::string_view key) {
    if (key.size() != 24 || key.substr(22) != "==") return false;
    for (size_t i = 0; i < 22; ++i) {
        if (!IsBase64Digit(key[i])) return false;
    }
    // 16 bytes fill 21 digits and four bits of the 22nd.
    return std::string_view("AQgw").find(key[21]) != std::string_view::npos;
}

boost::system::error_code WebSocketUpgradeScreen::Feed(std::string_view bytes) {
    if (fault_ || passed_) return fault_;
    if (headerDone_) return Body(bytes.size());
    // Holds at most the limit: a header that does not end within it is refused.
    const size_t held = header_.size();
    header_.append(bytes.substr(0, maxHeaderBytes_ - held));
    // The blank line may be split between two calls, so the search backs up three bytes: with 10
    // held, it starts at 7.
    const size_t end = header_.find("\r\n\r\n", held >= 3 ? held - 3 : 0);
    if (end == std::string::npos) {
        if (header_.size() < maxHeaderBytes_) return {};
        return Fault(http::error::header_limit, "its header is over " + std::to_string(maxHeaderBytes_) + " bytes");
    }
    headerDone_ = true;
    const size_t headerBytes = end + 4;
    // What this call brought beyond the header, counted from all of bytes and not just the part
    // kept: 90 held, 50 new and a header of 120 leave 20.
    const size_t after = held + bytes.size() - headerBytes;
    header_.resize(headerBytes);
    if (const auto error = HeaderDone(header_)) return error;
    header_.clear();
    header_.shrink_to_fit();
    return passed_ ? boost::system::error_code() : Body(after);
}

boost::system::error_code WebSocketUpgradeScreen::HeaderDone(std::string_view header) {
    boost::system::error_code error;
    if (side_ == Side::Response) {
        http::response_parser<http::empty_body> parser;
        parser.header_limit(static_cast<uint32_t>(maxHeaderBytes_));
        // Stops the parser at the end of the header, the only part it is given.
        parser.eager(false);
        parser.put(asio::buffer(header.data(), header.size()), error);
        if (error) return Fault(error, "its reply is not HTTP (" + error.message() + ")");
        const auto& reply = parser.get();
        if (reply.result_int() == 101) {
            passed_ = true;
            return {};
        }
        // A refusal is not a fault in itself: the finding is kept and no error is returned, which
        // leaves it to the WebSocket library to fail the handshake.
        finding_ = "the service answered \"" +
                   ServiceFrameCodec::Printable(std::to_string(reply.result_int()) + " " + std::string(reply.reason()), 80) +
                   "\"";
        const auto length = parser.content_length();
        if (length && *length > maxBodyBytes_) {
            return Fault(http::error::body_limit, finding_ + " with a body of " + std::to_string(*length) +
                                                      " bytes, over " + std::to_string(maxBodyBytes_));
        }
        return {};
    }
    http::request_parser<http::empty_body> parser;
    parser.header_limit(static_cast<uint32_t>(maxHeaderBytes_));
    parser.eager(false);
    parser.put(asio::buffer(header.data(), header.size()), error);
    if (error) return Fault(error, "its request is not HTTP (" + error.message() + ")");
    const auto keys = parser.get().equal_range(http::field::sec_websocket_key);
    const auto count = std::distance(keys.first, keys.second);
    const auto value = count == 1 ? keys.first->value() : boost::beast::string_view();
    const std::string_view key(value.data(), value.size());
    if (count > 1) {
        return Fault(websocket::error::bad_sec_key, "it sent " + std::to_string(count) + " Sec-WebSocket-Key fields");
    }
    // With no key at all, the WebSocket library answers "400 Bad Request" itself.
    if (count == 1 && !IsKey(key)) {
        return Fault(websocket::error::bad_sec_key,
                     "its Sec-WebSocket-Key \"" + ServiceFrameCodec::Printable(key, 40) +
                         "\" is not 16 bytes in base64");
    }
    passed_ = true;
    return {};
}

boost::system::error_code WebSocketUpgradeScreen::Body(size_t bytes) {
    // Adds up over the calls, which also bounds a body whose length was not announced.
    bodyBytes_ += bytes;
    if (bodyBytes_ <= maxBodyBytes_) return {};
    return Fault(http::error::body_limit, finding_ + " with a body over " + std::to_string(maxBodyBytes_) + " bytes");
}

boost::system::error_code WebSocketUpgradeScreen::Fault(boost::system::error_code error, std::string finding) {
    fault_ = error;
    finding_ = std::move(finding);
    // The view HeaderDone was given points into header_, so it must not be read after this; the
    // finding was already built as a string of its own.
    header_.clear();
    return fault_;
}
