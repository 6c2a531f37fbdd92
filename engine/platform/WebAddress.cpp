/*
 * Looks for one of two schemes with something other than a slash after it, then scans the whole
 * address for forbidden bytes.
 */
#include "engine/platform/WebAddress.h"

#include <algorithm>

bool WebAddress::IsWebAddress(std::string_view address) {
    std::string_view rest;
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (address.substr(0, scheme.size()) == scheme) rest = address.substr(scheme.size());
    }
    if (rest.empty() || rest.front() == '/') return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below the
        // space.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F;
    });
}
