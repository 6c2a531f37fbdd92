/*
 * Takes the key from the file or, when none is named, the environment, then checks its form once
 * for both.
 */
#include "app/ServiceKeySetting.h"

#include <cstdlib>
#include <fstream>

#include "service/HttpBackendGateway.h"

std::optional<std::string> ServiceKeySetting::Read(const std::string& file, std::string& error) {
    std::string key;
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in || !std::getline(in, key)) {
            error = "the service key file " + file + " cannot be read";
            return std::nullopt;
        }
        // getline leaves the "\r" of a CRLF line end, which would become part of the key.
        if (!key.empty() && key.back() == '\r') key.pop_back();
    } else if (const char* value = std::getenv(EnvironmentName)) {
        key = value;
    }
    // An empty key skips the check and is returned as "".
    if (!key.empty() && !HttpBackendGateway::IsValidServiceKey(key)) {
        error = "the service key must be 16 to 256 printable characters without blanks";
        return std::nullopt;
    }
    return key;
}
