#pragma once
// What a screen that starts sign-ins hears back, each report with one message text.
#include <string>

class IGameLoginCallbacks {
public:
    virtual ~IGameLoginCallbacks() = default;
    virtual void OnInterConnectionNotFound(const std::string& message) = 0;
    virtual void GameLoginFailed(const std::string& message) = 0;
    virtual void GameLoginSuccess(const std::string& message) = 0;
    virtual void GameServerConnetionFailed(const std::string& message) = 0;
    virtual void OnFacebookLogout(const std::string& message) = 0;
};
