/*
 * Connects the buttons to the stored preferences and to the other popups and pages. Start attaches
 * the listeners once and sets three of the button faces; OnEnable refreshes the sound toggle, the
 * notification face and the player id whenever the popup is enabled. A press on an on/off button
 * reads the preference, shows its inverse and stores what was shown, so the preference and the
 * face change together.
 */
#include "lobby/SettingsPopup.h"

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Device.h"
#include "lobby/PopupActions.h"
#include "session/PlayerConfig.h"
#include "settings/AppConfig.h"
#include "settings/Preferences.h"
#include "ui/Utilities.h"

namespace {
// A button that is not set is skipped. The action is copied into the listener, so what it captures
// by reference has to outlive this call.
template <typename Action>
void Wire(const Ref<Button>& button, SettingsPopup* owner, Action action) {
    if (Button* target = button.Get()) {
        target->onClick.AddListener(Bind(owner, [action] {
            Utilities::PlayButtonClick();
            action();
        }));
    }
}
}  // namespace

void SettingsPopup::Start() {
    Wire(ButtonClose, this, [this] { ClosePopup(); });
    if (Toggle* sound = Toggle_Sound.Get()) sound->onValueChanged.AddListener([](bool on) { Preferences::SetIsSound(on); });
    // Each on/off button inverts its preference and shows the new value.
    const auto flip = [this](const Ref<Button>& button, bool (*get)(), void (*set)(bool)) {
        // The captured reference is to the popup's own button field, not to a local, so it stays
        // valid after Start returns. A stored true is shown as off, returned as false and stored
        // as false.
        Wire(button, this, [this, &button, get, set] { set(ButtonEnableOrDisable(button.Get(), get(), true)); });
    };
    // Their faces start from the stored preferences; after that they show what they last changed to.
    Utilities::SetOnOffButton(ButtonVibration ? &ButtonVibration->gameObject() : nullptr, Preferences::GetIsVibrate());
    Utilities::SetOnOffButton(ButtonGetFrndReq ? &ButtonGetFrndReq->gameObject() : nullptr,
                              Preferences::GetIsGetFriendRequest());
    Utilities::SetOnOffButton(ButtonHandStrength ? &ButtonHandStrength->gameObject() : nullptr,
                              Preferences::GetIsHandStrength());
    flip(ButtonNotification, &Preferences::GetIsNotification, &Preferences::SetIsNotification);
    flip(ButtonVibration, &Preferences::GetIsVibrate, &Preferences::SetIsVibrate);
    flip(ButtonGetFrndReq, &Preferences::GetIsGetFriendRequest, &Preferences::SetIsGetFriendRequest);
    flip(ButtonHandStrength, &Preferences::GetIsHandStrength, &Preferences::SetIsHandStrength);
    Wire(ButtonFacebook, this, [] {});
    Wire(ButtonRateUs, this, [] { Utilities::RateAndLikeApp(); });
    Wire(ButtonSupport, this, [] { PopupActions::Show(PopupType::POPUP_SUPPORT); });
    Wire(ButtonPolicy, this, [] {
        Engine::Current().GetDevice().OpenAddress(AppConfig::Current().webSiteAddress + PrivacyPolicyPath);
    });
}

void SettingsPopup::OnEnable() {
    // Set without notifying, so showing the stored value does not run the listener that writes the
    // preference.
    if (Toggle* sound = Toggle_Sound.Get()) sound->SetIsOnWithoutNotify(Preferences::GetIsSound());
    // Without the toggle flag the stored value is shown unchanged, and the result needs no
    // storing.
    ButtonEnableOrDisable(ButtonNotification.Get(), Preferences::GetIsNotification(), false);
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (Text* id = TextPlayerID.Get()) id->text = record ? record->PlayerId : "";
}

// The returned value is the one shown, and the on/off listeners store it. A null button still
// yields a result, so the outcome does not depend on the button being there.
bool SettingsPopup::ButtonEnableOrDisable(Button* button, bool value, bool toggle) {
    Utilities::PlayButtonClick();
    const bool shown = toggle ? !value : value;
    Utilities::SetOnOffButton(button ? &button->gameObject() : nullptr, shown);
    return shown;
}

void SettingsPopup::ClosePopup() { PopupActions::Close(*this, PopupType::POPUP_SETTING); }
