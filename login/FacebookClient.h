#pragma once
// The platform's Facebook client facility as the game uses it. A phone build puts the SDK behind
// it; the desktop has none (DesktopFacebookClient), and tests put a double in its place.
#include <functional>
#include <map>
#include <string>
#include <vector>

class FacebookClient {
public:
    struct GraphResult {
        std::string error;  // empty on success
        std::map<std::string, std::string> result;
    };

    virtual ~FacebookClient() = default;

    // False where the device has no Facebook client: nothing else is called then.
    virtual bool Available() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> initComplete, std::function<void(bool shown)> gameHidden) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void()> done) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void GraphRequest(const std::string& path, std::function<void(const GraphResult&)> done) = 0;
    virtual void LogOut() = 0;
    // The Graph API's base address, to which the user id and the picture path are added.
    virtual std::string GraphBaseAddress() const = 0;

    // The facility of this process: the desktop's unless a phone build or a test sets another.
    static FacebookClient& Current();
    static void SetCurrent(FacebookClient* client);
};

// The desktop: Facebook sign-in is not available; every request is refused at once.
class DesktopFacebookClient : public FacebookClient {
public:
    bool Available() const override { return false; }
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> initComplete, std::function<void(bool)> gameHidden) override;
    void ActivateApp() override {}
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void()> done) override;
    bool IsLoggedIn() const override { return false; }
    void GraphRequest(const std::string& path, std::function<void(const GraphResult&)> done) override;
    void LogOut() override {}
    std::string GraphBaseAddress() const override { return "https://graph.facebook.com/"; }
};
