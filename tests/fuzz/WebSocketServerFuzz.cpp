// libFuzzer target for the server's end of a WebSocket connection, fed arbitrary bytes from a
// client. The first byte chooses what the rest is (and, by its second bit, that the connection
// closes as soon as it is open): the whole upgrade request (the upgrade screen
// with its Sec-WebSocket-Key check, the HTTP parser, the answer), or the frames after a proper
// upgrade request (masking, frame parsing, UTF-8 checks, control frames, the close handshake).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "tests/fuzz/WebSocketFuzzStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::SetSink([](LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const bool afterUpgrade = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    WebSocketFuzzRun run(WebSocketConnection::Role::Server);
    run.closeWhenOpen = (data[0] & 2) != 0;
    run.connection->Accept();
    std::string request = afterUpgrade ? "GET / HTTP/1.1\r\nHost: service.test\r\nUpgrade: websocket\r\n"
                                         "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                         "Sec-WebSocket-Version: 13\r\n\r\n"
                                       : "";
    request.append(input);
    run.stream->Deliver(request);
    run.Drain();
    return 0;
}
