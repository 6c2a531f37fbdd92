#pragma once
// The Facebook adapter: initialises the platform's client, signs the user in with read
// permissions, fetches the basic profile and hands five values to the caller.
#include <functional>
#include <memory>
#include <string>

class FacebookClient;

class FBController : public std::enable_shared_from_this<FBController> {
public:
    static constexpr const char* MeRequest = "/me?fields=id,first_name,last_name,email";
    static constexpr const char* PicturePath = "/picture?type=large&return_ssl_resources=1";
    static constexpr const char* NotAvailableMessage = "Facebook sign-in is not available on this device.";

    using SuccessDelegate = std::function<void(const std::string& facebookID, const std::string& FirstName,
                                               const std::string& LastName, const std::string& email,
                                               const std::string& profile_pic)>;
    using FailureDelegate = std::function<void()>;

    SuccessDelegate FBSuccessDelegate;
    FailureDelegate FBFailureDelegate;

    static std::shared_ptr<FBController> Create() { return std::make_shared<FBController>(); }
    // Whether this device can sign in with Facebook at all.
    static bool IsAvailable();

    void init();
    void StartFacebookLogin(SuccessDelegate SuccessDelegate, FailureDelegate FailureDelegate);
    void FacebookLogout();

private:
    void AfterLogin();
    void Fail();
};
