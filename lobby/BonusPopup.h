#pragma once
// The bonus popup (POPUP_BONUS): its OK collects the bonus that is due; the message tells what the
// last collected bonus brought.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"

class BonusPopup : public Component {
public:
    Ref<Button> ButtonOk;
    Ref<Text> Message;
    JsonUtils::CommonBonusPojo CommonBonusPojos;

    void SetMessage(const JsonUtils::CommonBonusPojo& record);
    // Closes the popup and asks the back end for the bonus ("redeembonus").
    void ClosePopup();

protected:
    void Start() override;
};
