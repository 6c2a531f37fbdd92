#pragma once
// Controller of the login panel of the "Login" screen: sign-in as a guest, with Facebook or a web
// account, the password-reset request and the sign-up benefit; every outcome shows in its alert
// dialog, and a successful sign-in leaves for the lobby.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "login/IGameLoginCallbacks.h"
#include "login/LoginType.h"
#include "ui/AlertDialogController.h"

class FBController;
class GameAuthentication;
class GameObject;
struct Notification;

class GameLoginHandler : public Component, public IGameLoginCallbacks {
public:
    static constexpr const char* SignUpBenefit = "SignUpBenefit";
    static constexpr const char* AlreadyLoginMessage = "You are already login with any other device .";
    static constexpr const char* ServerConnectionFailedMessage = "Connect To Game Server Failed!";
    static constexpr const char* EmptyEmailMessage = "Email should not be null or empty";
    static constexpr const char* InvalidEmailMessage = "please enter valid email'Id";
    // A sign-in or reset whose answer has not come by then is given up, so that a network that
    // drops mid-way never leaves the progress indicator up for good.
    static constexpr float AnswerTimeoutSeconds = 20.f;
    static constexpr const char* TimeoutMessage =
        "The game server is not answering. Please check your connection and try again.";
    static constexpr float DefaultDataSeconds = 5.f;

    // The login screen now shown, or null.
    static GameLoginHandler* instance;
    static GameLoginHandler* Instance() { return instance; }

    Ref<Button> Btn_LoginWithFacebook;
    Ref<Button> Btn_LoginWithGuest;
    Ref<Button> Btn_WebLogin;
    Ref<Button> Btn_Register;
    Ref<Button> Btn_GetChipReward;
    Ref<Button> CreatePwdButton;
    Ref<Button> OnForgetSubmit;
    std::shared_ptr<FBController> FbController;
    Ref<GameObject> ProgressDialog;
    Ref<AlertDialogController> AlertDialog;
    Ref<GameObject> WebLoginPanel;
    Ref<GameObject> RegisterPanel;
    Ref<Text> BenefitText;
    Ref<GameObject> ForgetPasswordPopup;
    Ref<InputField> Forget_EmailId;
    Ref<Text> Forget_EmailId_ValidationText;
    std::function<void(bool)> loginCallback;
    bool isDefaultData = false;

    void WebLogin(std::function<void(bool)> callback);
    void RegisterLogin(std::function<void(bool)> RegisterCallback);

    void OnInterConnectionNotFound(const std::string& message) override;
    void GameLoginFailed(const std::string& message) override;
    void GameLoginSuccess(const std::string& message) override;
    void GameServerConnetionFailed(const std::string& message) override;
    void OnFacebookLogout(const std::string& message) override;

    // The profile is created and stored: on to the lobby.
    void OnCreateProfile();
    // The account is signed in on another device.
    void AlreadyLogin();
    // A blocked account; an unverified one gets the resend-verification button.
    void InActivePlayer(const std::string& msg, bool isEmailVerified, const std::string& Email);
    void ShowForgetPasswaord(const std::string& msg);

    void OnforgetSubmitClick();
    // Opens the password-reset popup from the web login panel.
    void OpenForgetPassword();
    static bool validateEmail(const std::string& email);
    // Sets the alert's text and shows it.
    void ShowAlert(const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SignIn(LoginType type, bool isRegister);
    void ShowProgress();
    void HideProgress();
    void ReportFailure(const std::string& message);
    void CallLoginCallback(bool success);
    void OnSignUpBenefit(const Notification& notification);
    void SendForgetPassword(const std::string& email);
    Routine DefaultDataRoutine();
    Routine AnswerTimeout();

    std::shared_ptr<GameAuthentication> attempt_;
    RoutineHandle timeout_;
};
