#pragma once
// The buy-chips popup's request form (POPUP_BUY_CHIPS): an e-mail address and a mobile number
// with which the player asks to buy chips outside the store.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

class GameObject;
struct Notification;

class BuyChipsPopup : public Component {
public:
    static constexpr const char* dataRecive = "dataRecive";

    Ref<Button> ButtonClose;
    Ref<GameObject> text;  // the waiting label, hidden once the plans have arrived
    Ref<InputField> EmailText;
    Ref<InputField> MobileText;
    Ref<Button> ButtonSubmit;

    // The request form's e-mail pattern, applied case-sensitively: capital letters are refused.
    static bool mailValidator(const std::string& email);
    void RequestBuyChips();
    void ClosePopup();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DataReceived(const Notification& notification);
    void Submit();
};
