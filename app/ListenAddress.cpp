/*
 * Splits a listen address into host and port, keeping the host as text, and recognises loopback by
 * parsing the host as a numeric IP address.
 */
#include "app/ListenAddress.h"

#include <arpa/inet.h>

bool ListenAddress::Parse(const std::string& text, ListenAddress& out) {
    // The last colon parts host from port, so "[::1]:80" gives "[::1]" and "80".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || text.size() - colon - 1 > 5) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost") host = "127.0.0.1";
    unsigned port = 0;
    for (char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (host.empty() || port > 65535) return false;
    out.host = host;
    out.port = static_cast<uint16_t>(port);
    return true;
}

bool ListenAddress::IsLoopback(const std::string& host) {
    in_addr v4{};
    // Any 127.x.y.z counts; a name parses as neither family and so is not loopback.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}
