#pragma once
// The free-chips popup (POPUP_FREE_CHIPS); its content is the layout's, its close button is wired here.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

class FreeChipsPopup : public Component {
public:
    Ref<Button> ButtonClose;

    void ClosePopup();

protected:
    void Start() override;
};
