#pragma once
// A small HTTP server on 127.0.0.1 for the gateway tests, polled from the test's loop. It records
// each request and answers with the status and body the test set, keeping the connection open for
// the next request unless `keepAlive` is off; `silent` never answers; `rawReply`, when set, is sent
// as it is in place of an answer, and the connection closed after it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HttpBackendTestServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::string contentType;
        std::string body;
    };

    HttpBackendTestServer();
    ~HttpBackendTestServer();

    uint16_t Port() const;
    std::string Address() const;  // "http://127.0.0.1:PORT"
    void Poll();

    int status = 200;
    std::string body = "{}";
    std::string padding;  // the value of an "X-Padding" header, when not empty
    bool keepAlive = true;
    bool silent = false;
    std::string rawReply;
    std::vector<Request> requests;
    int connectionsAccepted = 0;
    int connectionsOpen = 0;  // accepted and not yet closed by the client

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
