/*
 * Runs a message dialog and decides what its OK button does. Awake connects the button to OnOk,
 * and the Show overloads set or clear the handler that OnOk calls. VerifyEmail and HideAndLogout
 * work on the button's listeners instead, and showing the dialog again does not put OnOk back. A
 * missing text or button reference is tolerated by skipping the step that needs it.
 */
#include "ui/AlertDialogController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Device.h"
#include "settings/AppConfig.h"
#include "settings/Constants.h"
#include "ui/Utilities.h"

std::string EscapeDataString(const std::string& value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    // Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. The unsigned
    // type keeps c >> 4 within 0 to 15 for bytes above 127; '@' is 0x40 and becomes "%40".
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

// Wired when the dialog first becomes active rather than before its first frame: a dialog shown
// and turned into the verify-e-mail alert within one frame must keep the resend handler.
void AlertDialogController::Awake() {
    if (Button* ok = ButtonOk.Get()) {
        ok->onClick.RemoveAllListeners();
        ok->onClick.AddListener([this] { OnOk(); });
    }
}

void AlertDialogController::OnOk() {
    Utilities::PlayButtonClick();
    // Comes before the handler, because hiding afterwards would close a dialog that the handler
    // had just shown again.
    Hide();
    if (OkDelegate) {
        auto handler = OkDelegate;  // the handler may show the dialog again with a new one
        handler();
    }
}

void AlertDialogController::Show() {
    // Drops the handler of an earlier showing, so this OK does not run it again.
    OkDelegate = nullptr;
    gameObject().SetActive(true);
}

void AlertDialogController::Show(const std::string& message) {
    OkDelegate = nullptr;
    gameObject().SetActive(true);
    SetMessage(message);
}

void AlertDialogController::Show(const std::string& message, std::function<void()> OkDelegateValue) {
    SetMessage(message);
    OkDelegate = std::move(OkDelegateValue);
    gameObject().SetActive(true);
}

void AlertDialogController::SetMessage(const std::string& message) {
    if (Text* text = TextMessage.Get()) text->text = message;
}

void AlertDialogController::Hide() { gameObject().SetActive(false); }

void AlertDialogController::HideAndLogout() {
    Hide();
    if (Button* ok = ButtonOk.Get()) ok->onClick.RemoveAllListeners();
    Engine::Current().Scenes().LoadScene(Constants::Scene_Type_Login);
}

void AlertDialogController::VerifyEmail(const std::string& Email) {
    if (Button* ok = ButtonOk.Get()) {
        ok->onClick.RemoveAllListeners();
        const std::string address =
            AppConfig::Current().backendAddress + "/Home/ResendEmail?e=" + EscapeDataString(Email);
        // The listener runs after this call has returned, so it holds its own copy of the address.
        ok->onClick.AddListener([address] { Engine::Current().GetDevice().OpenAddress(address); });
    }
    Hide();
}
