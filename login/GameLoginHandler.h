#pragma once
// Controller of the login panel of the "Login" screen: it shows every sign-in outcome in its
// alert dialog and leaves for the lobby once the profile exists.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/InputField.h"
#include "ui/AlertDialogController.h"

class GameObject;

class GameLoginHandler : public Component {
public:
    static constexpr const char* AlreadyLoginMessage = "You are already login with any other device .";

    // The login screen now shown, or null.
    static GameLoginHandler* instance;
    static GameLoginHandler* Instance() { return instance; }

    Ref<GameObject> ProgressDialog;
    Ref<AlertDialogController> AlertDialog;
    Ref<GameObject> WebLoginPanel;
    Ref<GameObject> ForgetPasswordPopup;
    Ref<InputField> Forget_EmailId;

    // The profile is created and stored: on to the lobby.
    void OnCreateProfile();
    // The account is signed in on another device.
    void AlreadyLogin();
    // A blocked account; an unverified one gets the resend-verification button.
    void InActivePlayer(const std::string& msg, bool isEmailVerified, const std::string& Email);
    void ShowForgetPasswaord(const std::string& msg);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void HideProgress();
    void Alert(const std::string& message);
};
