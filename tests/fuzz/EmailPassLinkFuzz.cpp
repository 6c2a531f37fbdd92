// The address the game was opened with comes from outside (a link in a mail or a web page): any
// bytes give an e-mail pass value or none, never a crash, and the value posted is percent-encoded
// so that no byte of it can add a form field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/FormBody.h"
#include "login/EmailPassLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const EmailPassLink link = EmailPassLink::Parse(address);
    if (link.hasQuery != (address.find('?') != std::string_view::npos)) std::abort();
    if (!link.value) return 0;
    if (!link.hasQuery) std::abort();
    const std::string& value = *link.value;
    if (value.find('?') != std::string::npos || value.find('=') != std::string::npos) std::abort();
    if (address.find(value) == std::string_view::npos) std::abort();
    const std::string body = FormBody::Encode({{"email", value}});
    if (body.rfind("email=", 0) != 0) std::abort();
    for (char c : body.substr(6)) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
        if (!unreserved) std::abort();
    }
    return 0;
}
