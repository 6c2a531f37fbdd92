#pragma once
// A bare HTTP server on 127.0.0.1 for the HTTP client's tests, polled from the test's loop (no
// thread). Each connection's request is read whole and recorded; then the server does what
// `behaviour` says: answer, never answer, or drop the connection.
#include <cstdint>
#include <string>
#include <vector>

class LoopbackHttpServer {
public:
    enum class Behaviour { Answer, Silent, Drop };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string Address() const;  // "http://127.0.0.1:PORT"
    void Poll();

    Behaviour behaviour = Behaviour::Answer;
    // The whole answer sent, status line and headers included.
    std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    std::vector<std::string> requests;  // each request as received, headers and body
    int accepted = 0;
    int closedByClient = 0;

    static std::string Reply(int status, const std::string& contentType, const std::string& body);

private:
    struct Connection {
        int fd = -1;
        std::string in;
        std::string out;
        size_t sent = 0;
        bool answered = false;
    };
    static bool RequestComplete(const std::string& in);
    void Serve(Connection& connection);

    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<Connection> connections_;
};
