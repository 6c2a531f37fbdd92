/*
 * Sends login and logout requests to a Google sign-in plug-in and brings the answer back to the
 * caller. A request stores the callback in the one shared adapter, creates a receiver object and
 * gives the plug-in that object's name. The answer returns as JSON to a receiver method, and
 * Report turns it into a User for the callback.
 */
#include "login/SGoogleLogin.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {
GoogleSignInPlugin::Factory factory = nullptr;
}

std::unique_ptr<GoogleSignInPlugin> GoogleSignInPlugin::Make() {
    if (factory) return factory();
    return std::make_unique<DesktopGoogleSignInPlugin>();
}

void GoogleSignInPlugin::SetFactory(Factory given) { factory = given; }

// Answers the same way as a real report, through the receiver and JSON, so the callback runs
// before login or logout returns.
void DesktopGoogleSignInPlugin::Call(const std::string& method, const std::string& receiverName) {
    Log::Info("Google: sign-in is not available on this device");
    User user;
    user.status = false;
    user.event_name = method;
    user.error = NotAvailableMessage;
    GameObject* receiver = Engine::Current().FindObject(receiverName);
    auto* response = receiver ? receiver->GetComponent<SGoogleLogin::LoginResponse>() : nullptr;
    if (!response) return;
    if (method == "Logout") {
        response->LogoutCallback(user.toJson());
    } else {
        response->LoginCallback(user.toJson());
    }
}

SGoogleLogin& SGoogleLogin::getInstance() {
    static SGoogleLogin instance;
    return instance;
}

void SGoogleLogin::login(Callback callback) { getInstance().Request("Login", std::move(callback)); }

void SGoogleLogin::logout(Callback callback) { getInstance().Request("Logout", std::move(callback)); }

void SGoogleLogin::Request(const char* method, Callback given) {
    callback = std::move(given);
    GameObject* receiver = GameObject::Create(ReceiverName);
    auto* response = receiver->AddComponent<LoginResponse>();
    // Must be set before Call: the desktop plug-in reports from inside it, and Report reaches the
    // callback only through adapter.
    response->adapter = this;
    receiver_ = receiver;
    response_ = response;
    plugin_ = GoogleSignInPlugin::Make();
    plugin_->Call(method, ReceiverName);
}

void SGoogleLogin::LoginResponse::LoginCallback(const std::string& json) { Report(json); }
void SGoogleLogin::LoginResponse::LogoutCallback(const std::string& json) { Report(json); }
void SGoogleLogin::LoginResponse::IOSCallback(const std::string& json) { Report(json); }

void SGoogleLogin::LoginResponse::Report(const std::string& json) {
    const std::optional<User> user = Json::Read<User>(json);
    if (!user) {
        Log::Warning("Google: the plug-in's report is not a user record; ignored");
    } else if (adapter && adapter->callback) {
        // A copy, because the handler may start another request, which replaces adapter->callback
        // while the old one is still running.
        auto handler = adapter->callback;
        handler(*user);
    }
    // Also reached when the JSON can't be read: the receiver goes, though the callback isn't
    // called.
    GameObject::Destroy(&gameObject());
}
