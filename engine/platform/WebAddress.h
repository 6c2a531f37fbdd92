#pragma once
// The one test of what may be downloaded or opened in the browser: addresses come from other
// players' records and from the back end, so a local path or a command-like text is refused.
#include <string_view>

class WebAddress {
public:
    // "http://" or "https://" (lower case), a host, and no space or control character anywhere:
    // a line break could split a request or a command line.
    static bool IsWebAddress(std::string_view address);
};
