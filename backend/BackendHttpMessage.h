#pragma once
// One HTTP request to the back end and its response, as the end points see them: the server
// parses and limits the bytes, the handler works on these.
#include <string>

struct BackendHttpRequest {
    // Upper case: "GET", "POST", ...
    std::string Method;
    // The request target: path and query, as sent.
    std::string Target;
    // The "Content-Type" header, and the service key header ("" when absent).
    std::string ContentType;
    std::string ServiceKey;
    std::string Body;
};

struct BackendHttpResponse {
    int Status = 200;
    std::string ContentType = "text/plain; charset=utf-8";
    std::string Body;
    // Pictures may be kept by caches; everything else is answered for this request only.
    bool Cacheable = false;
    // For 405: the methods the path takes.
    std::string Allow;
    // A back-end call's BackendAnswer::SignedInAs, for the service (header WebRpcCaller::HEADER).
    std::string CallerUserId;
};
