// libFuzzer target for the client's WebSocket transport, fed arbitrary bytes from a service. The
// first byte chooses what the rest is (and, by its second bit, that the connection closes as soon
// as it is open): the whole answer to the upgrade (the upgrade screen and
// the HTTP parser), or the frames after a proper "101 Switching Protocols" made here for the key
// the client sent (frame parsing, UTF-8 checks, control frames, the close handshake).
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "tests/fuzz/WebSocketFuzzStream.h"

namespace {
std::string SwitchingProtocols(std::string_view request) {
    constexpr std::string_view field = "Sec-WebSocket-Key: ";
    const size_t start = request.find(field);
    if (start == std::string_view::npos) return {};
    const size_t from = start + field.size();
    const std::string text = std::string(request.substr(from, request.find("\r\n", from) - from)) +
                             "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    unsigned char accept[64];
    const int size = EVP_EncodeBlock(accept, digest, static_cast<int>(length));
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           std::string(reinterpret_cast<const char*>(accept), static_cast<size_t>(size)) + "\r\n\r\n";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::SetSink([](LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const bool afterUpgrade = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    WebSocketFuzzRun run(WebSocketConnection::Role::Client);
    run.closeWhenOpen = (data[0] & 2) != 0;
    run.connection->Upgrade("service.test:5055", "/");
    run.Drain();
    const auto request = run.written.str();
    std::string reply = afterUpgrade ? SwitchingProtocols(std::string_view(request.data(), request.size())) : "";
    reply.append(input);
    run.stream->Deliver(reply);
    run.Drain();
    return 0;
}
