/*
 * Runs the buy-chips request form: it clears the fields on each opening, checks the e-mail address
 * on Submit, and sends the address, mobile number and user id to the back end. The listeners made
 * in OnEnable are undone in OnDisable, while the close button is wired in Start. The waiting label
 * goes when the plan list announces itself through the "dataRecive" notification.
 */
#include "lobby/BuyChipsPopup.h"

#include <re2/re2.h>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "lobby/BackendCall.h"
#include "lobby/PopupActions.h"
#include "session/WebRpcConstants.h"
#include "ui/GamePopup.h"
#include "ui/NotificationCenter.h"
#include "ui/Utilities.h"

namespace {
// The form's pattern with its \uXXXX escapes written as RE2's \x{XXXX}, matched as UTF-8.
constexpr const char* MailPattern =
    R"re(^((([a-z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])+)re"
    R"re((\.([a-z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])+)*)|)re"
    R"re(((\x22)((((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(([\x01-\x08\x0b\x0c\x0e-\x1f\x7f]|\x21|[\x23-\x5b]|)re"
    R"re([\x5d-\x7e]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])|(\\([\x01-\x09\x0b\x0c\x0d-\x7f]|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}]))))*(((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?)re"
    R"re((\x22)))@((([a-z]|\d|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])|(([a-z]|\d|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])([a-z]|\d|-|\.|_|~|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])*([a-z]|\d|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])))\.)+(([a-z]|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])|(([a-z]|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])([a-z]|\d|-|\.|_|~|)re"
    R"re([\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])*([a-z]|[\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF}])))\.?$)re";

// The pattern is compiled on the first call and shared by later ones, because compiling an
// expression of this length costs far more than matching with it.
const RE2& MailExpression() {
    static const RE2 expression(MailPattern);
    return expression;
}
}  // namespace

bool BuyChipsPopup::mailValidator(const std::string& email) {
    return MailExpression().ok() && RE2::FullMatch(email, MailExpression());
}

void BuyChipsPopup::Start() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
}

// The Submit listener is added on every enable, so it must be removed on disable, or a reopened
// form would send twice per press.
void BuyChipsPopup::OnEnable() {
    if (InputField* email = EmailText.Get()) email->SetText("");
    if (InputField* mobile = MobileText.Get()) mobile->SetText("");
    NotificationCenter::DefaultCenter().AddObserver(this, &BuyChipsPopup::DataReceived, dataRecive);
    if (Button* submit = ButtonSubmit.Get()) submit->onClick.AddListener(Bind(this, &BuyChipsPopup::Submit));
}

void BuyChipsPopup::OnDisable() {
    NotificationCenter::DefaultCenter().RemoveObserver(this, &BuyChipsPopup::DataReceived, dataRecive);
    if (Button* submit = ButtonSubmit.Get()) submit->onClick.RemoveAllListeners();
}

// The arrival alone counts and the payload is not read. ChipBuyHandler posts this name as a
// literal, so both spellings must stay equal.
void BuyChipsPopup::DataReceived(const Notification&) {
    if (GameObject* waiting = text.Get()) waiting->SetActive(false);
}

void BuyChipsPopup::Submit() {
    Utilities::PlayButtonClick();
    const InputField* email = EmailText.Get();
    if (email && !email->GetText().empty() && mailValidator(email->GetText())) {
        RequestBuyChips();
    } else if (GamePopup* popups = GamePopup::Instance()) {
        popups->ShowAlert("Enter a valid email id!");
    }
}

// Does not check the address itself; Submit does that first. The mobile number goes out as typed,
// and a field that is missing is sent as an empty string.
void BuyChipsPopup::RequestBuyChips() {
    const InputField* email = EmailText.Get();
    const InputField* mobile = MobileText.Get();
    BackendCall::Send(WebRpcConstants::REQUEST_BUY_CHIPS, {{"Email", email ? email->GetText() : ""},
                                                          {"Mobile", mobile ? mobile->GetText() : ""},
                                                          {"UserId", BackendCall::UserId()}});
    if (GamePopup* popups = GamePopup::Instance()) popups->StartProgress();
}

void BuyChipsPopup::ClosePopup() { PopupActions::Close(*this, PopupType::POPUP_BUY_CHIPS); }
