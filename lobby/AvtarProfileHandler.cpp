/*
 * Runs the profile popup's own controls. Each time it is enabled it empties the nickname field and
 * listens for the avatar list's notification, which hides the waiting label. A long enough
 * nickname is sent to the back end; a shorter one shows a message that clears after 1.5 seconds.
 */
#include "lobby/AvtarProfileHandler.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "lobby/BackendCall.h"
#include "lobby/PopupActions.h"
#include "session/WebRpcConstants.h"
#include "ui/Delayed.h"
#include "ui/NotificationCenter.h"
#include "ui/Utilities.h"

namespace {
constexpr size_t MinimumNickNameCharacters = 3;

// Counts UTF-8 characters rather than bytes by skipping continuation bytes, those of the form
// 10xxxxxx. "né" takes three bytes but counts as 2, so it is still too short for a nickname.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (const unsigned char byte : text) count += (byte & 0xC0) == 0x80 ? 0 : 1;
    return count;
}
}  // namespace

void AvtarProfileHandler::Start() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
}

void AvtarProfileHandler::OnEnable() {
    NotificationCenter::DefaultCenter().AddObserver(this, &AvtarProfileHandler::DataReceived, dataRecive);
    if (InputField* input = NickName.Get()) input->SetText("");
}

void AvtarProfileHandler::OnDisable() {
    // Matches the registration in OnEnable, so a disabled popup is not notified.
    NotificationCenter::DefaultCenter().RemoveObserver(this, &AvtarProfileHandler::DataReceived, dataRecive);
}

void AvtarProfileHandler::DataReceived(const Notification&) {
    if (GameObject* waiting = SearchingText.Get()) waiting->SetActive(false);
}

void AvtarProfileHandler::SaveNickName(Text* text) {
    InputField* input = NickName.Get();
    if (!input) return;
    if (CharacterCount(input->GetText()) >= MinimumNickNameCharacters) {
        if (text) input->SetText(text->text);
        BackendCall::Send(WebRpcConstants::UPDATE_NICK_NAME,
                          {{"UserId", BackendCall::UserId()}, {"NickName", input->GetText()}});
        input->SetText("");
        return;
    }
    Text* validation = ValidationText.Get();
    if (!validation) return;
    validation->text = "Nickname must have atleast three letters!";
    Delayed::Function(Bind(validation, [validation] { validation->text = ""; }), ValidationSeconds);
}

void AvtarProfileHandler::ClosePopup() { PopupActions::Close(*this, PopupType::POPUP_AVTAR_PROFILE); }
