#pragma once
// Sends one back-end call with its text parameters through the session manager's service; a call
// that cannot be sent leaves a log line naming the method (never the values, which may be
// receipts). The answer comes back through the answer router.
#include <map>
#include <string>

class BackendCall {
public:
    static bool Send(const char* method, const std::map<std::string, std::string>& parameters);
    // The signed-in player's account id from the stored record, or "" with a log line.
    static std::string UserId();
    // The application's version text, sent as "AppVersion" and "CurrentVersion".
    static std::string ApplicationVersion();
};
