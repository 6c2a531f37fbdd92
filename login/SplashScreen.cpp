/*
 * Chooses how the login scene starts: with the login panel, with the logo animation and then the
 * panel, or with a sign-in from the launch address. That sign-in has two halves running side by
 * side, the game server connection and a post to the back end, tracked by the static flags
 * isConnection and isLogin. The lobby opens here once the post's answer is stored, if the
 * connection flag is already set. A failure or the timeout ends in GiveUp, which returns to the
 * login panel.
 */
#include "login/SplashScreen.h"

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FormBody.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/StoredSettings.h"
#include "login/EmailPassLink.h"
#include "login/GameAuthentication.h"
#include "login/GameLoginHandler.h"
#include "session/PlayerConfig.h"
#include "session/PlayerDataModel.h"
#include "session/QuorixUtils.h"
#include "session/UserPojo.h"
#include "settings/AppConfig.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "ui/Interpolate.h"

void SplashScreen::ResetProcessValues() {
    isConnection = false;
    isLogin = false;
}

void SplashScreen::OpenLobby() {
    SceneManager& scenes = Engine::Current().Scenes();
    if (!scenes.IsRegistered(Constants::Scene_Type_Lobby)) {
        Log::Error("login: signed in, but this build has no \"Lobby\" scene registered; staying on the login screen");
        return;
    }
    Log::Info("login: loading scene \"Lobby\"");
    scenes.LoadScene(Constants::Scene_Type_Lobby);
}

// Before the first frame, so that the first frame already shows the right panel.
void SplashScreen::Awake() {
    Preferences::SetIsSound(true);
    const EmailPassLink link = EmailPassLink::Parse(Engine::Current().GetDevice().LaunchAddress());
    if (!link.hasQuery) {
        if (Preferences::SplashScreen_RunOut) {
            ShowLoginPanel();
        } else {
            StartCoroutine(GameSplashScreen(true));
        }
        return;
    }
    Log::Info("login: opened through an e-mail pass address; signing in from it");
    // False leaves the animated copy on screen while the sign-in runs; copy_ lets GiveUp remove it
    // later.
    StartCoroutine(GameSplashScreen(false));
    if (GameObject* progress = ProgressDialog.Get()) progress->SetActive(true);
    auto attempt = GameAuthentication::Create();
    // Set before ConnectToGameServer, so that a failure reported during that call is heard too.
    attempt->OnGameServerConnetionFailed = Bind(this, [this](const std::string&) { GiveUp(GameLoginHandler::ServerConnectionFailedMessage); });
    attempt->ConnectToGameServer();
    timeout_ = StartCoroutine(EmailPassTimeout());
    // With no value there is no answer to wait for, so the way back is the timeout or a failed
    // connection.
    if (link.value) {
        PostEmailPass(*link.value);
    } else {
        Log::Warning("login: the start-up address has no \"=\"; nothing is posted");
    }
}

void SplashScreen::ShowLoginPanel() {
    if (GameObject* splash = _GameSplashScreen.Get(); splash && splash->ActiveSelf()) splash->SetActive(false);
    if (GameObject* login = _LoginScreen.Get(); login && !login->ActiveSelf()) login->SetActive(true);
}

// The waits add up to 0.1 + 0.3 + 0.5 + 1.0 = 1.9 seconds, the value of AnimationSeconds, so a
// changed wait needs that constant changed too. The logo, first child of the copy, grows from 0 to
// 1.2, turns once and settles at 1. Its null test is repeated after the waits because GiveUp can
// destroy the copy in between.
Routine SplashScreen::GameSplashScreen(bool switchToLogin) {
    GameObject* canvas = Engine::Current().FindObject("Canvas");
    GameObject* copy = SplashCopy.Instantiate(canvas);
    copy_ = copy;
    Ref<GameObject> logo = copy ? copy->Child(0) : nullptr;
    if (copy) {
        copy->SetPosition(gameObject().Position());
        copy->SetActive(true);
    }
    if (logo) logo->SetLocalScale({0.f, 0.f, 0.f});
    co_await WaitSeconds{0.1f};
    if (logo) Interpolate::Scale(logo.Get(), {0.f, 0.f, 0.f}, {1.2f, 1.2f, 1.2f}, 0.2f);
    // Longer than the 0.2 second scaling, so that ends before the turn begins.
    co_await WaitSeconds{0.3f};
    // The whole turn, not the shortest way: each angle is blended on its own.
    if (logo) Interpolate::Eulers(logo.Get(), {0.f, 0.f, 0.f}, {0.f, 0.f, -360.f}, 0.5f, true);
    co_await WaitSeconds{0.5f};
    if (logo) Interpolate::Scale(logo.Get(), {1.2f, 1.2f, 1.2f}, {1.f, 1.f, 1.f}, 0.2f);
    co_await WaitSeconds{1.f};
    if (switchToLogin && copy_) GameObject::Destroy(copy_.Get());
    // Set in both modes, so a later Awake in this process without a pass address goes straight to
    // the login panel.
    Preferences::SplashScreen_RunOut = true;
    if (switchToLogin) {
        ShowLoginPanel();
        Log::Info("login: login panel shown");
    }
}

Routine SplashScreen::EmailPassTimeout() {
    co_await WaitSeconds{GameLoginHandler::AnswerTimeoutSeconds};
    // Both halves are needed: a stored user without a connection, or the reverse, still counts as
    // timed out.
    if (isLogin && isConnection) co_return;
    Log::Warning("login: the e-mail pass sign-in is not complete after ", GameLoginHandler::AnswerTimeoutSeconds,
                 " s; back to the login panel");
    GiveUp(GameLoginHandler::TimeoutMessage);
}

void SplashScreen::GiveUp(const std::string& message) {
    // Stops the timer, so that one failure doesn't bring a second alert when the time runs out.
    timeout_.Stop();
    if (GameObject* copy = copy_.Get()) GameObject::Destroy(copy);
    if (GameObject* progress = ProgressDialog.Get()) progress->SetActive(false);
    ShowLoginPanel();
    if (GameLoginHandler* login = GameLoginHandler::instance) login->ShowAlert(message);
}

void SplashScreen::PostEmailPass(const std::string& value) {
    HttpRequest request;
    request.method = "POST";
    request.url = AppConfig::Current().backendAddress + EmailPassPath;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = FormBody::Encode({{"email", value}});
    Engine::Current().Http().Send(std::move(request),
                                  Bind(this, [this](const HttpResponse& response) { OnEmailPassAnswer(response); }));
}

void SplashScreen::OnEmailPassAnswer(const HttpResponse& response) {
    if (!response.transferred) {
        Log::Warning("login: the e-mail pass sign-in got no answer (", response.error, ")");
        GiveUp(GameAuthentication::LoginFailedMessage);
        return;
    }
    const std::optional<UserPojo> user = Json::Read<UserPojo>(response.body);
    if (!user) {
        Log::Warning("login: the e-mail pass answer is not a user record; nothing stored");
        GiveUp(GameAuthentication::LoginFailedMessage);
        return;
    }
    PlayerDataModel record;
    record.SaveFromUserResponse(*user);
    PlayerConfig::SavePlayerData(record);
    QuorixUtils::SaveUserInQuorix();
    isLogin = true;
    // If the connection isn't up yet, the timer goes on running and the lobby isn't opened here.
    if (isConnection) {
        timeout_.Stop();
        OpenLobby();
    }
}
