#pragma once
// The address a server program listens on, from its command line: "HOST:PORT" or "[IPv6]:PORT",
// "localhost" meaning 127.0.0.1; and whether it is loopback, which is the only kind the programs
// take without --allow-remote.
#include <cstdint>
#include <string>

struct ListenAddress {
    std::string host;
    uint16_t port = 0;

    static bool Parse(const std::string& text, ListenAddress& out);
    static bool IsLoopback(const std::string& host);
};
