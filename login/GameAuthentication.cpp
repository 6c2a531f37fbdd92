/*
 * Gathers the player's details for the chosen way of signing in, connects to the multiplayer
 * service and then sends the details with LoginRPC. GameLogin stores the four handlers and checks
 * the internet connection before it branches. Guest and web fill PlayerProfileData at once and go
 * on to connect, while Facebook does both later, from its success callback. The map has to be
 * complete before ConnectToGameServer runs, because the connected callback sends it straight away.
 * An attempt must be owned by a shared_ptr, since its callbacks are built from shared_from_this
 * and weak_from_this.
 */
#include "login/GameAuthentication.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "login/CheckInternet.h"
#include "login/FBController.h"
#include "login/RegistrationHandler.h"
#include "login/SplashScreen.h"
#include "login/WebLoginHandler.h"
#include "session/GameController.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConstants.h"
#include "settings/AppConfig.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"

// Calls a copy because the handler is usually a member of the attempt: the call may assign a new
// handler or release the attempt, and the copy keeps the running function alive through that. An
// empty handler is skipped, as calling an empty std::function throws.
void GameAuthentication::Report(const Handler& handler, const std::string& message) {
    if (handler) {
        Handler copy = handler;
        copy(message);
    }
}

void GameAuthentication::GameLogin(bool isRegister, LoginType type, Handler onInterConnectionNotFound,
                                   Handler onGameLoginFailed, Handler onGameLoginSuccess,
                                   Handler onGameServerConnetionFailed) {
    OnInterConnectionNotFound = std::move(onInterConnectionNotFound);
    OnGameLoginFailed = std::move(onGameLoginFailed);
    OnGameLoginSuccess = std::move(onGameLoginSuccess);
    OnGameServerConnetionFailed = std::move(onGameServerConnetionFailed);
    // The handlers are already stored at this point, so even this early exit can be reported.
    if (!CheckInternet::isConnectedToInternet()) {
        Report(OnInterConnectionNotFound, NoInternetMessage);
        return;
    }
    PlayerProfileData.clear();
    switch (type) {
        case LoginType::WEB:
            LoginWithWeb(isRegister);
            break;
        case LoginType::GUEST:
            LoginWithGuest();
            break;
        case LoginType::FACEBOOK: {
            // Checked before a controller is made, so a device without Facebook gets its message
            // at once and FbController stays as it was.
            if (!FBController::IsAvailable()) {
                Report(OnGameLoginFailed, FBController::NotAvailableMessage);
                return;
            }
            FbController = FBController::Create();
            FbController->init();
            // The attempt owns FbController and the controller is given these callbacks, so a
            // shared pointer captured here could form a cycle that keeps both alive. With a weak
            // one, an answer that arrives after the attempt is gone is dropped.
            std::weak_ptr<GameAuthentication> self = weak_from_this();
            FbController->StartFacebookLogin(
                [self](const std::string& id, const std::string& first, const std::string& last,
                       const std::string& email, const std::string& picture) {
                    auto attempt = self.lock();
                    if (!attempt) return;
                    // The space is added even when a part is empty: "Ann" and "Lee" give "Ann
                    // Lee", while "Ann" and an empty last name give "Ann " with a trailing space.
                    attempt->LoginWithFacebook(id, first + " " + last, email, picture);
                    attempt->ConnectToGameServer();
                },
                [self] {
                    if (auto attempt = self.lock()) Report(attempt->OnGameLoginFailed, LoginFailedMessage);
                });
            // Returns instead of breaking, because the connect below would otherwise run without
            // waiting for Facebook's answer; the success callback makes that call itself.
            return;
        }
        default:
            return;
    }
    ConnectToGameServer();
}

void GameAuthentication::LoginWithGuest() {
    Device& device = Engine::Current().GetDevice();
    PlayerProfileData = {
        {PlayerConstants::KEY_Name, "Guest"},
        {PlayerConstants::KEY_IsGuest, "1"},
        {PlayerConstants::KEY_Email, ""},
        {PlayerConstants::KEY_Pic, ""},
        {PlayerConstants::KEY_DeviceId, device.UniqueIdentifier()},
        {PlayerConstants::KEY_DeviceType, device.PlatformName()},
        {PlayerConstants::KEY_FacebookId, ""},
        {PlayerConstants::KEY_DeviceToken, Preferences::GetDeviceId()},
    };
}

// Builds the map from the panel's fields as they stand at this moment, so the panel must still
// hold its text when the sign-in starts. If the panel does not exist, the values stay empty and
// are still added. Registering gives eight entries, with the name first and the action "USERID";
// signing in gives seven, without a name and with the action "LOGIN".
void GameAuthentication::LoginWithWeb(bool isRegister) {
    Device& device = Engine::Current().GetDevice();
    std::string name, email, password;
    if (isRegister) {
        if (RegistrationHandler* panel = RegistrationHandler::Instance) {
            name = panel->NameText();
            email = panel->EmailText();
            password = panel->PasswordText();
        }
    } else if (WebLoginHandler* panel = WebLoginHandler::Instance) {
        email = panel->EmailText();
        password = panel->PasswordText();
    }
    PlayerProfileData.clear();
    if (isRegister) PlayerProfileData.emplace_back(PlayerConstants::KEY_Name, name);
    PlayerProfileData.emplace_back(PlayerConstants::KEY_Email, email);
    PlayerProfileData.emplace_back(PlayerConstants::KEY_PASSWORD, password);
    PlayerProfileData.emplace_back(PlayerConstants::KEY_ACTION, isRegister ? "USERID" : "LOGIN");
    PlayerProfileData.emplace_back(PlayerConstants::KEY_DeviceId, device.UniqueIdentifier());
    PlayerProfileData.emplace_back(PlayerConstants::KEY_DeviceType, device.PlatformName());
    PlayerProfileData.emplace_back(PlayerConstants::KEY_DeviceToken, Preferences::GetDeviceId());
    PlayerProfileData.emplace_back(PlayerConstants::KEY_IsGuest, "0");
}

void GameAuthentication::LoginWithFacebook(const std::string& FacebookId, const std::string& UserName,
                                           const std::string& Email, const std::string& ProfilePic) {
    PlayerProfileData = {
        {PlayerConstants::KEY_Name, UserName},
        {PlayerConstants::KEY_IsGuest, "0"},
        {PlayerConstants::KEY_Email, Email},
        {PlayerConstants::KEY_Pic, ProfilePic},
        {PlayerConstants::KEY_DeviceId, Engine::Current().GetDevice().UniqueIdentifier()},
        {PlayerConstants::KEY_DeviceType, GameController::DeviceType()},
        {PlayerConstants::KEY_FacebookId, FacebookId},
        {PlayerConstants::KEY_DeviceToken, Preferences::GetDeviceId()},
    };
}

// Starts the connect and ends in one of two ways: OnConnectedToMaster, or a report through
// OnGameServerConnetionFailed. Both callbacks capture a shared pointer, so the attempt outlives
// its caller's reference for as long as they are held.
void GameAuthentication::ConnectToGameServer() {
    GameNetworkManager* manager = GameNetworkManager::Instance;
    if (!manager) {
        Log::Error("sign-in: no session manager; cannot connect to the multiplayer service");
        Report(OnGameServerConnetionFailed, "MyCurrentLobby :: ");
        return;
    }
    std::shared_ptr<GameAuthentication> self = shared_from_this();
    const bool started = manager->ConncectToServer(
        Constants::Game_Version, false, [] {}, [self] { self->OnConnectedToMaster(); },
        [self](const std::string& cause) {
            const std::string& address = AppConfig::Current().serviceAddress;
            Log::Warning("sign-in: the multiplayer service ", address.empty() ? "inside the game" : address,
                         " cannot be reached (", cause, ")");
            // Looks the manager up again rather than capturing the pointer, since it may be gone
            // by the time this callback runs; the lobby part of the message is then empty.
            const std::string lobby = GameNetworkManager::Instance ? GameNetworkManager::Instance->MyCurrentLobby() : "";
            Report(self->OnGameServerConnetionFailed, "MyCurrentLobby :: " + lobby);
        },
        nullptr);
    if (!started) {
        // No callback follows a refused connect: the attempt ends here.
        Log::Warning("sign-in: the multiplayer service refused to start connecting");
        Report(OnGameServerConnetionFailed, "MyCurrentLobby :: " + manager->MyCurrentLobby());
    }
}

// The lobby opens here only if isLogin is already set; the profile is sent in either case.
void GameAuthentication::OnConnectedToMaster() {
    SplashScreen::isConnection = true;
    if (SplashScreen::isLogin) SplashScreen::OpenLobby();
    RPC_CREATE_PLAYERP_ROFILE();
}

void GameAuthentication::RPC_CREATE_PLAYERP_ROFILE() {
    GameNetworkManager* manager = GameNetworkManager::Instance;
    if (!manager) return;
    GameNetworkManager::Parameters data(PlayerProfileData.begin(), PlayerProfileData.end());
    // The session manager keeps these two until the next sign-in: they keep the attempt alive.
    std::shared_ptr<GameAuthentication> self = shared_from_this();
    manager->LoginRPC([self](const std::string& message) { Report(self->OnGameLoginSuccess, message); },
                      [self](const std::string& message) { Report(self->OnGameLoginFailed, message); },
        data);
}

// Searches from the front and returns the first match. The pointer leads into PlayerProfileData,
// so it must not be kept across a clear or another sign-in. Null means the key is absent, which
// differs from an empty value: after a guest sign-in KEY_Email yields a pointer to an empty
// string, while after a web sign-in KEY_FacebookId yields null.
const std::string* GameAuthentication::Value(const std::string& key) const {
    for (const auto& [name, value] : PlayerProfileData) {
        if (name == key) return &value;
    }
    return nullptr;
}
