/*
 * Declares the component behind the registration form: references to its input fields, message
 * texts, buttons and terms toggle, with the fixed messages and the limit its checks use. The
 * static Instance gives other code a way to the panel without holding a reference.
 */
#pragma once
// The registration panel: checks name, e-mail address, password and the terms, in that order,
// and hands the registration to the login screen.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/AlertDialogController.h"

class GameObject;

class RegistrationHandler : public Component {
public:
    static constexpr const char* EmptyNameMessage = "Please enter user name ";
    static constexpr const char* InvalidEmailMessage = "Please input a valid email id";
    static constexpr const char* ShortPasswordMessage = "Password length must be greater or eqaul to six";
    static constexpr const char* TermsMessage = "Please check terms and condition!.";
    // ShortPasswordMessage spells this limit out as a word, so the two have to change together.
    static constexpr int MinimumPasswordLength = 6;

    // Starts null, so test it before use.
    static inline RegistrationHandler* Instance = nullptr;

    Ref<Button> ButtonClose;
    Ref<Button> ButtonRegister;
    Ref<GameObject> GameLoginPanel;
    Ref<InputField> UserName;
    Ref<InputField> EmailId;
    Ref<InputField> Password;
    Ref<Text> UserName_ValidationMsg;
    Ref<Text> EmailID_ValidationMsg;
    Ref<Text> Password_ValidationMsg;
    Ref<Toggle> TermsNConditions;
    Ref<AlertDialogController> alertDialogController;

    void ClosePopUp();
    void RegisterButtonClick();
    // Static, so an address can be checked without a panel.
    static bool validateEmail(const std::string& email);

    std::string NameText() const;
    std::string EmailText() const;
    std::string PasswordText() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};
