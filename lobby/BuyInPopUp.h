#pragma once
// The hold'em buy-in: a slider from the table's minimum buy-in to the lesser of its maximum and
// the player's published cash, the chosen amount in whole chips, and Play or Cancel.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"

class BuyInPopUp : public Component {
public:
    static constexpr const char* NotEnoughMessage = "You don't have sufficieant amount to play this table";

    JsonUtils::HoldemNoLimitTableModel HoldemTable;
    Ref<Text> CurrentSelectedBuyIn;
    Ref<Slider> BuyInSelectSlider;
    // The slider's two ends, for the player to read.
    Ref<Text> MinimumLabel, MaximumLabel;

    void ShowBuyInPopUp(const JsonUtils::HoldemNoLimitTableModel& table);
    void OnValueChangeOfSlider();
    void OnClickPlay();
    void OnClickCancel();
    void SetSelectedValue(int value);

protected:
    void Awake() override;
};
