#pragma once
// The VIP club popup (POPUP_VIP_CLUB): close pops it out; cancel hides it at once.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

class VIPClubPopup : public Component {
public:
    Ref<Button> ButtonClose;
    Ref<Button> ButtonCancel;

    void ClosePopup();

protected:
    void Start() override;
};
