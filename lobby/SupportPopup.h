#pragma once
// The support popup (POPUP_SUPPORT), opened from the settings; closing it goes back to them.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"

class GamePopup;

class SupportPopup : public Component {
public:
    Ref<Button> ButtonClose;

    void ClosePopup();
    void ShowPopup();
    void HidePopup();

protected:
    void Start() override;

private:
    static Routine ReopenSettings(Ref<GamePopup> popups, RoutineHandle closing);
};
