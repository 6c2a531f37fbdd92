#include "table/StatePopUp.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "table/GamePlay.h"
#include "ui/Utilities.h"

StatePopUp* StatePopUp::Instance = nullptr;

void StatePopUp::OnEnable() { Instance = this; }

void StatePopUp::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void StatePopUp::ShowStatePopUp() {
    UpdateStates();
    IsStatePopUpVisible = true;
    if (InnerPt && OuterPt) {
        PositionAnim.emplace(&gameObject(), OuterPt->Position(), InnerPt->Position(), SlideSeconds, false);
    } else {
        Log::Warning("hand history: resting places missing; the panel is not moved");
    }
    if (GameObject* open = OpenBtn.Get()) open->SetActive(false);
    if (GameObject* close = CloseBtn.Get()) close->SetActive(true);
}

void StatePopUp::HideStatePopUp() {
    IsStatePopUpVisible = false;
    if (InnerPt && OuterPt) {
        PositionAnim.emplace(&gameObject(), InnerPt->Position(), OuterPt->Position(), SlideSeconds, false);
    } else {
        Log::Warning("hand history: resting places missing; the panel is not moved");
    }
    if (GameObject* open = OpenBtn.Get()) open->SetActive(true);
    if (GameObject* close = CloseBtn.Get()) close->SetActive(false);
}

void StatePopUp::OnClickOpen_Close_Button() {
    Utilities::PlayButtonClick();
    if (IsStatePopUpVisible) {
        HideStatePopUp();
    } else {
        ShowStatePopUp();
    }
}

void StatePopUp::UpdateStates() {
    Text* text = TextFile.Get();
    if (!text) return;
    const GamePlay* table = GamePlay::instance;
    text->text = table ? table->StatesString : std::string();
}
