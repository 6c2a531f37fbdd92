#pragma once
// The platform's HTTP client. Requests run in the background of the main loop: every callback,
// success or failure, is delivered from a later Poll(), never from inside Send().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // http or https; file:// only with `localFile`
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A larger answer body is refused (the transfer ends as an error), whatever it states.
    size_t maxBodyBytes = 8 * 1024 * 1024;
    double timeoutSeconds = 30;
    // Reads a file of this device named by a file:// address (a picture the player picked). Off,
    // a file:// address is refused, so an address from outside never reads a local file.
    bool localFile = false;
};

struct HttpResponse {
    // False when no answer came: refused or lost connection, time-out, an oversized body,
    // a cancelled or malformed request. `error` says which.
    bool transferred = false;
    long status = 0;
    std::string contentType;  // the "Content-Type" header as sent, or ""
    std::string body;
    std::string error;
};

class HttpClient {
public:
    using RequestId = uint64_t;
    using DoneCallback = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    // Never 0. The callback runs exactly once, from a later Poll(), unless the request is cancelled.
    virtual RequestId Send(HttpRequest request, DoneCallback done) = 0;
    // Ends a request in flight; its callback is never called. Unknown ids are ignored.
    virtual void Cancel(RequestId id) = 0;
    // Called by the main loop once per frame; never blocks.
    virtual void Poll() = 0;
    // Requests whose callback is still to come.
    virtual size_t Pending() const = 0;
};
