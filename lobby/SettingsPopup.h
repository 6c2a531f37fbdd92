#pragma once
// The settings popup (POPUP_SETTING): the player's preferences as on/off buttons, the player id
// and picture, and the ways to the support popup, the store page and the privacy policy.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class SettingsPopup : public Component {
public:
    static constexpr const char* PrivacyPolicyPath = "/PrivacyPolicy/Index";

    Ref<Button> ButtonClose;
    Ref<Toggle> Toggle_Sound;
    Ref<Button> ButtonNotification;
    Ref<Button> ButtonVibration;
    Ref<Button> ButtonGetFrndReq;
    Ref<Button> ButtonHandStrength;
    Ref<Button> ButtonFacebook;
    Ref<Button> ButtonRateUs;
    Ref<Button> ButtonSupport;
    Ref<Button> ButtonPolicy;
    Ref<Text> TextPlayerID;
    Ref<Image> ProfileImage;

    // Plays the click; the new value (`value` inverted when `toggle`) shown on `button`'s faces.
    bool ButtonEnableOrDisable(Button* button, bool value, bool toggle);
    void ClosePopup();

protected:
    void Start() override;
    void OnEnable() override;
};
