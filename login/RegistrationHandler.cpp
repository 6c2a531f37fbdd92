/*
 * Controls the registration panel: it checks the fields on a click and, if they pass, asks the
 * login screen to register. The field texts are not passed along; GameAuthentication reads them
 * back through Instance, so the panel must keep its text until then. Enabling the panel empties
 * the fields and hides old messages.
 */
#include "login/RegistrationHandler.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "login/EmailPatterns.h"
#include "login/GameLoginHandler.h"
#include "ui/Utilities.h"

namespace {
// Counts UTF-8 characters rather than bytes by skipping continuation bytes, whose top two bits are
// 10. "é" is C3 A9: C3 counts and A9 does not, so "café" is five bytes but four characters.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

void ShowLabel(const Ref<Text>& label, const std::string& message) {
    if (Text* text = label.Get()) {
        text->text = message;
        text->gameObject().SetActive(true);
    }
}

void ClearLabel(const Ref<Text>& label) {
    if (Text* text = label.Get()) {
        text->text.clear();
        text->gameObject().SetActive(false);
    }
}
}  // namespace

void RegistrationHandler::Awake() {
    Instance = this;
    if (Button* close = ButtonClose.Get()) close->onClick.AddListener(Bind(this, &RegistrationHandler::ClosePopUp));
    if (Button* reg = ButtonRegister.Get()) {
        reg->onClick.AddListener(Bind(this, &RegistrationHandler::RegisterButtonClick));
    }
}

void RegistrationHandler::OnEnable() {
    Instance = this;
    for (const Ref<InputField>* field : {&UserName, &EmailId, &Password}) {
        if (InputField* input = field->Get()) input->SetText("");
    }
    ClearLabel(UserName_ValidationMsg);
    ClearLabel(EmailID_ValidationMsg);
    ClearLabel(Password_ValidationMsg);
}

void RegistrationHandler::OnDestroy() {
    // Another panel may have taken over Instance, and its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

void RegistrationHandler::ClosePopUp() {
    gameObject().SetActive(false);
    if (GameObject* panel = GameLoginPanel.Get()) panel->SetActive(true);
}

bool RegistrationHandler::validateEmail(const std::string& email) { return EmailPatterns::MatchesEmailPattern(email); }

// Stops at the first check that fails, so one message shows per click: name, email, password
// length, then terms. A missing terms toggle counts as not accepted.
void RegistrationHandler::RegisterButtonClick() {
    Utilities::PlayButtonClick();
    if (NameText().empty()) {
        ShowLabel(UserName_ValidationMsg, EmptyNameMessage);
        return;
    }
    if (!validateEmail(EmailText())) {
        ShowLabel(EmailID_ValidationMsg, InvalidEmailMessage);
        return;
    }
    if (CharacterCount(PasswordText()) < MinimumPasswordLength) {
        ShowLabel(Password_ValidationMsg, ShortPasswordMessage);
        return;
    }
    if (!TermsNConditions.Get() || !TermsNConditions->IsOn()) {
        if (AlertDialogController* alert = alertDialogController.Get()) alert->Show(TermsMessage);
        return;
    }
    // The null callback also replaces one left by an earlier web login, so this result reaches the
    // player through the login screen alone.
    if (GameLoginHandler* login = GameLoginHandler::instance) login->RegisterLogin(nullptr);
}

std::string RegistrationHandler::NameText() const { return UserName.Get() ? UserName->GetText() : ""; }
std::string RegistrationHandler::EmailText() const { return EmailId.Get() ? EmailId->GetText() : ""; }
std::string RegistrationHandler::PasswordText() const { return Password.Get() ? Password->GetText() : ""; }
