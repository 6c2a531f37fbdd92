#pragma once
// A small HTTP server on 127.0.0.1 for the gateway tests, polled from the test's loop. It records
// each request and answers with the status and body the test set; `silent` never answers.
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
    bool silent = false;
    std::vector<Request> requests;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};
