#pragma once
// Looks at the HTTP message of a WebSocket upgrade as it arrives, before the WebSocket library
// parses it, and stops what no well-behaved peer sends: a header over its limit; from a service, a
// refusal (anything but 101) whose body is over its limit, so no announced length is ever
// reserved; from a client, a Sec-WebSocket-Key that is not 16 bytes in base64. Once the header of
// an upgrade has passed, the bytes after it are frames, and it looks at nothing more.
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class WebSocketUpgradeScreen {
public:
    enum class Side { Request, Response };

    WebSocketUpgradeScreen(Side side, size_t maxHeaderBytes, size_t maxBodyBytes);

    // The next bytes from the peer; an error ends the handshake.
    boost::system::error_code Feed(std::string_view bytes);
    bool Passed() const { return passed_; }
    // Why it stopped the handshake, or what a service answered instead of upgrading; else empty.
    const std::string& Finding() const { return finding_; }

    // Exactly 16 bytes in base64: 22 digits, the last with its low four bits clear, and "==".
    static bool IsKey(std::string_view key);

private:
    boost::system::error_code Fault(boost::system::error_code error, std::string finding);
    boost::system::error_code HeaderDone(std::string_view header);
    boost::system::error_code Body(size_t bytes);

    Side side_;
    size_t maxHeaderBytes_;
    size_t maxBodyBytes_;
    std::string header_;
    bool headerDone_ = false;
    bool passed_ = false;
    boost::system::error_code fault_;
    uint64_t bodyBytes_ = 0;
    std::string finding_;
};
