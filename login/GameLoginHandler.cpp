/*
 * Runs the login screen: button clicks start a sign-in or a password reset, and the answers come
 * back as calls that update the progress indicator, the alert and the waiting panel's callback.
 * SignIn creates a GameAuthentication and binds its four handlers to this object. ShowProgress
 * starts a timer along with the indicator, and an answer must stop that timer or the player is
 * told that the server did not reply. Failures meet in ReportFailure, while a success waits for
 * OnCreateProfile before the lobby opens. Separately, a routine keeps asking for the default data
 * until the sign-up benefit notification arrives.
 */
#include "login/GameLoginHandler.h"

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "login/EmailPatterns.h"
#include "login/FBController.h"
#include "login/GameAuthentication.h"
#include "login/SplashScreen.h"
#include "session/GameController.h"
#include "session/GameNetworkManager.h"
#include "session/MultiplayerClient.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "ui/NotificationCenter.h"
#include "ui/Utilities.h"

GameLoginHandler* GameLoginHandler::instance = nullptr;

void GameLoginHandler::Awake() {
    FbController = FBController::Create();
    FbController->init();
}

void GameLoginHandler::Start() {
    instance = this;
    // GameLoginSuccess compares against this value to tell whether the login screen is still the
    // current one.
    Preferences::Current_Scene_Type = Constants::Scene_Type_Login;
    StartCoroutine(DefaultDataRoutine());
    // Gives a button its click sound followed by its action; a button that is not set is skipped.
    // The action is moved into the listener, which therefore does not depend on this local lambda
    // after Start returns.
    auto wire = [this](const Ref<Button>& button, std::function<void()> action) {
        if (Button* b = button.Get()) {
            b->onClick.AddListener(Bind(this, [action = std::move(action)] {
                Utilities::PlayButtonClick();
                action();
            }));
        }
    };
    wire(Btn_LoginWithFacebook, [this] { SignIn(LoginType::FACEBOOK, false); });
    wire(Btn_LoginWithGuest, [this] { SignIn(LoginType::GUEST, false); });
    wire(Btn_WebLogin, [this] {
        if (GameObject* panel = WebLoginPanel.Get()) panel->SetActive(true);
    });
    wire(Btn_Register, [this] {
        if (GameObject* panel = RegisterPanel.Get()) panel->SetActive(true);
    });
    wire(OnForgetSubmit, [this] { OnforgetSubmitClick(); });
    wire(Btn_GetChipReward, [] {});
    wire(CreatePwdButton, [] {});
}

void GameLoginHandler::OnEnable() {
    NotificationCenter::DefaultCenter().AddObserver(this, &GameLoginHandler::OnSignUpBenefit, SignUpBenefit);
}

// Mirrors OnEnable with the same method and name, so a disabled screen gets no notifications and
// enabling it again does not register it twice.
void GameLoginHandler::OnDisable() {
    NotificationCenter::DefaultCenter().RemoveObserver(this, &GameLoginHandler::OnSignUpBenefit, SignUpBenefit);
}

void GameLoginHandler::OnDestroy() {
    // Clears the pointer only if it is still this object's, so that destroying an old screen
    // cannot wipe out a newer one that has already started.
    if (instance == this) instance = nullptr;
}

// Until isDefaultData is set, looks for a ready client once a frame; after a request it waits five
// seconds and a frame before trying again. The client is fetched anew on each turn because it may
// have changed during the wait.
Routine GameLoginHandler::DefaultDataRoutine() {
    co_await NextFrame{};
    while (!isDefaultData) {
        MultiplayerClient* client = GameNetworkManager::Client();
        if (client && client->IsConnectedAndReady()) {
            client->WebRpc(WebRpcConstants::DEFAULT_USER_DATA,
                           std::map<std::string, std::string>{{"DeviceType", GameController::DeviceType()}});
            co_await WaitSeconds{DefaultDataSeconds};
        }
        co_await NextFrame{};
    }
}

void GameLoginHandler::OnSignUpBenefit(const Notification&) {
    // Set before the data is examined, so the requests stop even when there is no benefit to show.
    isDefaultData = true;
    const auto common = PlayerConfig::GetCommonData();
    if (!common || common->signupbenefit.empty()) return;
    if (Text* text = BenefitText.Get()) {
        text->text = "Get " + Utilities::FormatScore(common->signupbenefit.front().FacebookPoint) + " Chips reward";
    }
}

void GameLoginHandler::SignIn(LoginType type, bool isRegister) {
    // A web panel's handler waits for its own sign-in only: a guest or Facebook sign-in after a
    // failed web login must not remember that panel's fields.
    if (type != LoginType::WEB) loginCallback = nullptr;
    // Must come before GameLogin, which can report a failure before it returns, for instance
    // without internet. In the other order the indicator would come up after that failure and stay
    // until the timeout.
    ShowProgress();
    // This member keeps the attempt alive while Facebook answers, because the callbacks on that
    // path hold only a weak pointer.
    attempt_ = GameAuthentication::Create();
    attempt_->GameLogin(isRegister, type, Bind(this, &GameLoginHandler::OnInterConnectionNotFound),
                        Bind(this, &GameLoginHandler::GameLoginFailed), Bind(this, &GameLoginHandler::GameLoginSuccess),
                        Bind(this, &GameLoginHandler::GameServerConnetionFailed));
}

void GameLoginHandler::WebLogin(std::function<void(bool)> callback) {
    // Stored before SignIn, which may already call it with false before returning.
    loginCallback = std::move(callback);
    SignIn(LoginType::WEB, false);
}

void GameLoginHandler::RegisterLogin(std::function<void(bool)> RegisterCallback) {
    loginCallback = std::move(RegisterCallback);
    SignIn(LoginType::WEB, true);
}

void GameLoginHandler::ShowProgress() {
    if (GameObject* progress = ProgressDialog.Get()) progress->SetActive(true);
    // Stopping the old timer first leaves one running at a time, so a second request gets its full
    // 20 seconds instead of what was left of the first.
    timeout_.Stop();
    timeout_ = StartCoroutine(AnswerTimeout());
}

void GameLoginHandler::HideProgress() {
    timeout_.Stop();
    if (GameObject* progress = ProgressDialog.Get()) progress->SetActive(false);
}

// A hidden or missing indicator means that nothing is being waited for, so the routine ends
// quietly. The indicator is hidden directly and not through HideProgress, which would stop
// timeout_, the very routine that is running.
Routine GameLoginHandler::AnswerTimeout() {
    co_await WaitSeconds{AnswerTimeoutSeconds};
    GameObject* progress = ProgressDialog.Get();
    if (!progress || !progress->ActiveSelf()) co_return;
    Log::Warning("login: no answer within ", AnswerTimeoutSeconds, " s; the attempt is given up");
    progress->SetActive(false);
    ShowAlert(TimeoutMessage);
    CallLoginCallback(false);
}

void GameLoginHandler::ShowAlert(const std::string& message) {
    if (AlertDialogController* alert = AlertDialog.Get()) {
        alert->Show(message);
    } else {
        Log::Warning("GameLoginHandler: no alert dialog; message not shown: ", message);
    }
}

void GameLoginHandler::CallLoginCallback(bool success) {
    if (!loginCallback) return;
    // Called through a copy because the callback may start another sign-in, which replaces or
    // clears loginCallback while it is still running.
    auto callback = loginCallback;
    callback(success);
}

// Hides the progress first, which also stops the timer, so that one failure does not bring up a
// second alert later.
void GameLoginHandler::ReportFailure(const std::string& message) {
    HideProgress();
    ShowAlert(message);
    CallLoginCallback(false);
}

void GameLoginHandler::OnInterConnectionNotFound(const std::string& message) { ReportFailure(message); }

void GameLoginHandler::GameLoginFailed(const std::string& message) { ReportFailure(message); }

void GameLoginHandler::GameServerConnetionFailed(const std::string& message) {
    // The detailed text, such as the lobby name, goes only to the log; the player sees a fixed
    // message.
    Log::Warning("login: connect to the game server failed: ", message);
    ReportFailure(ServerConnectionFailedMessage);
}

// The lobby is opened by OnCreateProfile, once the record is stored: an account signed in on
// another device is reported a success first and must stay here with its alert.
void GameLoginHandler::GameLoginSuccess(const std::string&) {
    // A success that arrives once another screen is current is ignored, so the login panel's
    // callback does not run there.
    if (Preferences::Current_Scene_Type != Constants::Scene_Type_Login) return;
    timeout_.Stop();
    CallLoginCallback(true);
}

void GameLoginHandler::OnFacebookLogout(const std::string&) {}

void GameLoginHandler::OnCreateProfile() {
    timeout_.Stop();
    SplashScreen::OpenLobby();
}

void GameLoginHandler::AlreadyLogin() {
    HideProgress();
    ShowAlert(AlreadyLoginMessage);
}

// Shows the reason in either case. For an unverified address it also passes the address to
// VerifyEmail and then shows the alert again, so that order matters. The web login panel is closed
// whether or not the address is verified.
void GameLoginHandler::InActivePlayer(const std::string& msg, bool isEmailVerified, const std::string& Email) {
    HideProgress();
    ShowAlert(msg);
    if (!isEmailVerified) {
        if (AlertDialogController* alert = AlertDialog.Get()) {
            alert->VerifyEmail(Email);
            alert->Show();
        }
    }
    if (GameObject* webLogin = WebLoginPanel.Get()) webLogin->SetActive(false);
}

void GameLoginHandler::ShowForgetPasswaord(const std::string& msg) {
    timeout_.Stop();
    ShowAlert(msg);
}

bool GameLoginHandler::validateEmail(const std::string& email) { return EmailPatterns::MatchesEmailPattern(email); }

void GameLoginHandler::OpenForgetPassword() {
    if (GameObject* webLogin = WebLoginPanel.Get()) webLogin->SetActive(false);
    if (InputField* email = Forget_EmailId.Get()) email->SetText("");
    if (GameObject* popup = ForgetPasswordPopup.Get()) popup->SetActive(true);
}

// Checks the address before anything is sent, then sends at once if connected or connects first. A
// missing input field counts as an empty address.
void GameLoginHandler::OnforgetSubmitClick() {
    const std::string email = Forget_EmailId.Get() ? Forget_EmailId->GetText() : "";
    auto validation = [this](const char* message) {
        if (Text* label = Forget_EmailId_ValidationText.Get()) {
            label->text = message;
            label->gameObject().SetActive(true);
        }
    };
    if (email.empty()) {
        validation(EmptyEmailMessage);
        return;
    }
    if (!validateEmail(email)) {
        validation(InvalidEmailMessage);
        return;
    }
    ShowProgress();
    GameNetworkManager* manager = GameNetworkManager::Instance;
    if (!manager) {
        Log::Error("login: no session manager; the password reset cannot be sent");
        // The timer started by ShowProgress is still running, so the indicator comes down after 20
        // seconds with the timeout message.
        return;
    }
    if (manager->IsConnectedToServer()) {
        SendForgetPassword(email);
        return;
    }
    manager->ConncectToServer(Constants::Game_Version, true, nullptr, nullptr, nullptr,
                              Bind(this, [this, email](bool joined) {
                                  if (joined) SendForgetPassword(email);
                              }));
}

void GameLoginHandler::SendForgetPassword(const std::string& email) {
    if (MultiplayerClient* client = GameNetworkManager::Client()) {
        client->WebRpc(WebRpcConstants::FORGET_PASSWORD, std::map<std::string, std::string>{{"Email", email}});
    }
}
