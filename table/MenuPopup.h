#pragma once
// The table's menu popup (POPUP_MENU). Only the close button acts; the others play the click.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

class MenuPopup : public Component {
public:
    Ref<Button> ButtonClose;
    Ref<Button> ButtonCloseMenu;
    Ref<Button> ButtonExitToLobby;
    Ref<Button> ButtonSwitchTable;
    Ref<Button> ButtonStartup;
    Ref<Button> ButtonStore;
    Ref<Button> ButtonHowToPlay;
    Ref<Button> ButtonSetting;

    void ClosePopup();

protected:
    void Awake() override;
};
