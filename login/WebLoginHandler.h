#pragma once
// The web account login panel: checks the e-mail address and password, hands the sign-in to the
// login screen, and remembers the login for the next visit when asked to.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

class GameObject;

class WebLoginHandler : public Component {
public:
    static constexpr const char* InvalidEmailMessage = "Enter valid email id.";
    static constexpr const char* ShortPasswordMessage = "Password must contain atleast 4 characters and digits.";
    static constexpr int MinimumPasswordLength = 4;

    // The open panel, or null.
    static inline WebLoginHandler* Instance = nullptr;

    Ref<Button> ButtonClose;
    Ref<Button> ButtonLogin;
    Ref<Button> ButtonForgotPassword;
    Ref<GameObject> GameLoginPanel;
    Ref<InputField> IF_EmailId;
    Ref<InputField> IF_Password;
    Ref<Toggle> Toggle_RememberMe;
    Ref<Toggle> Toggle_SeeUnseePassword;

    void SetRememberData();
    void ClosePopUp();
    void LoginButtonClick();
    void SeeUnseePassword();

    std::string EmailText() const;
    std::string PasswordText() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnLoginResult(bool success);
    void OpenPasswordReset();
};
