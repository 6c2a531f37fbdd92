#pragma once
// The device's native Google sign-in plug-in: "Login" and "Logout", each given the name of a
// receiver object, which the plug-in later calls back with the JSON text of a User. A phone build
// puts the plug-in behind it; the desktop has none, and tests put a double in its place.
#include <memory>
#include <string>

class GoogleSignInPlugin {
public:
    virtual ~GoogleSignInPlugin() = default;
    virtual void Call(const std::string& method, const std::string& receiverName) = 0;

    // A new plug-in object, as the adapter makes one per request.
    static std::unique_ptr<GoogleSignInPlugin> Make();
    using Factory = std::unique_ptr<GoogleSignInPlugin> (*)();
    // Null restores the desktop's.
    static void SetFactory(Factory factory);
};

// The desktop: Google sign-in is not available; every request is answered at once with a failed User.
class DesktopGoogleSignInPlugin : public GoogleSignInPlugin {
public:
    static constexpr const char* NotAvailableMessage = "Google sign-in is not available on this device.";
    void Call(const std::string& method, const std::string& receiverName) override;
};
