#pragma once
// Forwards web remote calls to the web back end over HTTP: a form POST of the parameters to
// "<back end>/api/<method>". The response body is the answer; its return code is 0 for a 2xx
// status and the HTTP status otherwise. A back end that cannot be reached, times out or answers
// too much gives return code -1 and a message. A 2xx answer's header "X-Caller-UserId" (an
// account id) is the account the back end found the caller to be by its session key. Runs on libcurl's multi interface, moved along by
// Poll() on every host tick; every answer is delivered from Poll(), never from inside Call().
// Connections to the back end are few, kept open between calls, and closed when idle.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "service/BackendGateway.h"

class HttpBackendGateway : public BackendGateway {
public:
    static constexpr int Success = 0;
    static constexpr int TransportFailure = -1;

    struct Options {
        std::chrono::milliseconds timeout{15'000};
        std::chrono::milliseconds connectTimeout{5'000};
        // The answer's body; and its status line and header lines together.
        size_t maxAnswerBytes = 4u << 20;
        size_t maxHeaderBytes = 16u << 10;
        // Connections to the back end at once; further calls wait for a free one. Finished calls
        // leave theirs open for the next (keep-alive), at most this many.
        size_t maxConnections = 16;
        // Open connections are closed once no call has been out for this long.
        std::chrono::milliseconds idleClose{30'000};
        // Sent with every call in the header "X-Service-Key", the proof that the call, and the
        // caller's account in it, come from this service; empty: none is sent.
        std::string serviceKey;
    };

    // A key fit for a header line: 16 to 256 printable ASCII characters without blanks.
    static bool IsValidServiceKey(const std::string& key);

    // `backendAddress` is "http://HOST:PORT" or "https://..." with an optional path prefix.
    explicit HttpBackendGateway(std::string backendAddress);
    HttpBackendGateway(std::string backendAddress, Options options);
    ~HttpBackendGateway() override;
    HttpBackendGateway(const HttpBackendGateway&) = delete;
    HttpBackendGateway& operator=(const HttpBackendGateway&) = delete;

    // A method name is letters, digits and '_' only, so it cannot change the request's path.
    static bool IsValidMethod(const std::string& method);

    void Call(const std::string& method, const std::map<std::string, std::string>& parameters,
              Done done) override;

    // Moves transfers along, delivers the answers that are complete, and closes the connections
    // of an idle gateway.
    void Poll(int64_t nowMicros) override;
    // Transfers started and not yet answered.
    size_t InFlight() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
