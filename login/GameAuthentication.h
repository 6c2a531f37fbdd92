#pragma once
// One sign-in attempt: the identifying values of the chosen way of signing in as a profile map,
// a connection to the multiplayer service, and "CreateProfile" with that map once the service
// reports connected to master. The answer router reports the outcome through the handlers.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "login/LoginType.h"

class FBController;

class GameAuthentication : public std::enable_shared_from_this<GameAuthentication> {
public:
    static constexpr const char* NoInternetMessage = "Please Check Internet Connection!";
    static constexpr const char* LoginFailedMessage = "Login Failed!";

    using Handler = std::function<void(const std::string&)>;
    // Keys in the order they are added.
    using ProfileMap = std::vector<std::pair<std::string, std::string>>;

    std::shared_ptr<FBController> FbController;
    Handler OnInterConnectionNotFound;
    Handler OnGameLoginFailed;
    Handler OnGameLoginSuccess;
    Handler OnGameServerConnetionFailed;
    ProfileMap PlayerProfileData;

    static std::shared_ptr<GameAuthentication> Create() { return std::make_shared<GameAuthentication>(); }

    void GameLogin(bool isRegister, LoginType type, Handler onInterConnectionNotFound, Handler onGameLoginFailed,
                   Handler onGameLoginSuccess, Handler onGameServerConnetionFailed);
    void LoginWithGuest();
    // Reads the open web login panel, or the registration panel when `isRegister`.
    void LoginWithWeb(bool isRegister);
    void LoginWithFacebook(const std::string& FacebookId, const std::string& UserName, const std::string& Email,
                           const std::string& ProfilePic);
    void ConnectToGameServer();
    void RPC_CREATE_PLAYERP_ROFILE();

    // The value of a key of the profile map, or nothing.
    const std::string* Value(const std::string& key) const;

private:
    void OnConnectedToMaster();
    static void Report(const Handler& handler, const std::string& message);
};
