#pragma once
// The yes/no question that ends a table visit (or, away from a table, the application). It sits
// on the popup manager's yes/no popup; Yes leaves the room and reloads the lobby screen.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ExitGameHandler : public Component {
public:
    Ref<Button> Button_Yes;
    Ref<Button> Button_No;
    Ref<Text> PopupMessage;

    void ExitToGamePlay();
    void ShowYesNoPopup(const std::string& message);
    // The leave callbacks outlive the table view (the lobby screen is reloading meanwhile), so
    // they use nothing of this object.
    static void OnLeaveMyRoomSuccess();
    static void OnLeaveMyRoomFailure();
    static void OnLeaveMyRoomProcessComplete();

protected:
    void Awake() override;

private:
    void OnClickYes();
    void OnClickNo();
    void CloseQuestion();
};
