#pragma once
// A throw-away self-signed certificate for 127.0.0.1 (and "localhost"), made at test time so no key
// is ever checked in. It serves as its own trust anchor in the wss tests.
#include <string>

struct WebSocketTestCertificate {
    // Writes the certificate and its private key as PEM files; false when OpenSSL refused.
    static bool Write(const std::string& certificateFile, const std::string& keyFile);
};
