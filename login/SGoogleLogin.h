#pragma once
// The adapter of the native Google sign-in plug-in. Each request makes its own receiver object
// named "GoogleLogin", which hears the plug-in's report, hands the User to the callback and is
// removed.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "login/GoogleSignInPlugin.h"
#include "login/User.h"

class SGoogleLogin {
public:
    static constexpr const char* ReceiverName = "GoogleLogin";
    using Callback = std::function<void(const User&)>;

    // The receiver component of one request.
    class LoginResponse : public Component {
    public:
        SGoogleLogin* adapter = nullptr;
        void LoginCallback(const std::string& json);
        void LogoutCallback(const std::string& json);
        void IOSCallback(const std::string& json);

    private:
        void Report(const std::string& json);
    };

    Callback callback;

    static void login(Callback callback);
    static void logout(Callback callback);
    static SGoogleLogin& getInstance();

private:
    void Request(const char* method, Callback given);

    Ref<GameObject> receiver_;
    Ref<LoginResponse> response_;
    std::unique_ptr<GoogleSignInPlugin> plugin_;
};
