#pragma once
// The information popup (POPUP_INFO); its content is the layout's.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

class InfoPopup : public Component {
public:
    Ref<Button> ButtonClose;

    void ClosePopup();

protected:
    void Start() override;
};
