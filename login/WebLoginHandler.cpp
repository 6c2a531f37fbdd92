/*
 * Runs the web login form: resets and refills the fields whenever the panel is enabled, checks
 * them on a click and passes the sign-in to GameLoginHandler. The result comes back to
 * OnLoginResult, which updates the remembered login that SetRememberData reads at the next
 * opening. Widget references that aren't set are skipped.
 */
#include "login/WebLoginHandler.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "login/EmailPatterns.h"
#include "login/GameLoginHandler.h"
#include "session/RememberedWebLogin.h"
#include "ui/Utilities.h"

namespace {
// Characters, not bytes: a password of accented letters counts each letter once.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    // UTF-8 continuation bytes have 10 as their top bits and aren't counted. "été1" is 6 bytes but
    // 4 characters, just enough for MinimumPasswordLength.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}
}  // namespace

void WebLoginHandler::Awake() {
    Instance = this;
    if (Button* close = ButtonClose.Get()) close->onClick.AddListener(Bind(this, &WebLoginHandler::ClosePopUp));
    if (Button* login = ButtonLogin.Get()) login->onClick.AddListener(Bind(this, &WebLoginHandler::LoginButtonClick));
    if (Button* forgot = ButtonForgotPassword.Get()) {
        forgot->onClick.AddListener(Bind(this, &WebLoginHandler::OpenPasswordReset));
    }
    if (Toggle* see = Toggle_SeeUnseePassword.Get()) {
        // The new value is dropped because SeeUnseePassword reads the toggle itself, which lets
        // SetRememberData call it as well.
        see->onValueChanged.AddListener(Bind(this, [this](bool) { SeeUnseePassword(); }));
    }
}

void WebLoginHandler::OnEnable() {
    Instance = this;
    if (InputField* email = IF_EmailId.Get()) email->SetText("");
    // Reset before SetRememberData, because the stored password is filled in only while the field
    // is empty.
    if (InputField* password = IF_Password.Get()) password->SetText("");
    SetRememberData();
}

void WebLoginHandler::OnDestroy() {
    // Leaves the pointer alone when another panel has taken it over.
    if (Instance == this) Instance = nullptr;
}

void WebLoginHandler::SetRememberData() {
    const std::string email = RememberedWebLogin::Email();
    if (Toggle* remember = Toggle_RememberMe.Get()) remember->SetIsOn(!email.empty());
    if (InputField* field = IF_EmailId.Get()) field->SetText(email);
    if (email.empty()) return;
    // The password comes from the credential storage a frame or more later.
    RememberedWebLogin::ReadPassword(Bind(this, [this](const std::string& password) {
        // The player may have begun typing before the answer comes; that text is kept.
        if (InputField* field = IF_Password.Get(); field && field->GetText().empty()) {
            field->SetText(password);
            SeeUnseePassword();
        }
    }));
}

void WebLoginHandler::ClosePopUp() {
    gameObject().SetActive(false);
    if (GameObject* panel = GameLoginPanel.Get()) panel->SetActive(true);
}

void WebLoginHandler::LoginButtonClick() {
    Utilities::PlayButtonClick();
    GameLoginHandler* login = GameLoginHandler::instance;
    if (!EmailPatterns::MatchesMailValidator(EmailText())) {
        if (login) login->ShowAlert(InvalidEmailMessage);
        return;
    }
    if (CharacterCount(PasswordText()) < MinimumPasswordLength) {
        if (login) login->ShowAlert(ShortPasswordMessage);
        return;
    }
    // Reached only when both checks pass. A failed check returns at once, so a click shows at most
    // one of the two messages.
    if (login) login->WebLogin(Bind(this, &WebLoginHandler::OnLoginResult));
}

void WebLoginHandler::OnLoginResult(bool success) {
    // A failed sign-in leaves the remembered login as it was.
    if (!success) return;
    const bool remember = Toggle_RememberMe.Get() && Toggle_RememberMe->IsOn();
    if (remember) {
        RememberedWebLogin::Remember(EmailText(), PasswordText());
    } else {
        RememberedWebLogin::Remember("", "");
    }
}

void WebLoginHandler::SeeUnseePassword() {
    InputField* field = IF_Password.Get();
    // An empty field keeps its content type, which is why SetRememberData calls this after filling
    // it.
    if (!field || field->GetText().empty()) return;
    const bool see = Toggle_SeeUnseePassword.Get() && Toggle_SeeUnseePassword->IsOn();
    field->SetContentType(see ? InputContentType::Standard : InputContentType::Password);
    field->ForceLabelUpdate();
}

void WebLoginHandler::OpenPasswordReset() {
    Utilities::PlayButtonClick();
    if (GameLoginHandler* login = GameLoginHandler::instance) login->OpenForgetPassword();
}

std::string WebLoginHandler::EmailText() const { return IF_EmailId.Get() ? IF_EmailId->GetText() : ""; }
std::string WebLoginHandler::PasswordText() const { return IF_Password.Get() ? IF_Password->GetText() : ""; }
