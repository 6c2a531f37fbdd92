#pragma once
// The table's options bar: buy chips, menu, info and settings.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

class GameObject;

class GamePlayOption : public Component {
public:
    Ref<Button> Button_Buy;
    Ref<Button> Button_Menu;
    Ref<Button> Button_Info;
    Ref<Button> Button_Setting;
    Ref<GameObject> ExitYesNoPopup;

    // Buy: the buy-chips request when the stored record has an e-mail address, else the
    // buy-chips popup where the player types one.
    void GetPlanList();
    void OnBackButtonPress();

protected:
    void Awake() override;
};
