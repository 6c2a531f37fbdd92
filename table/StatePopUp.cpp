/*
 * Slides the history panel between two marker positions and fills it with the current table's
 * StatesString. The button handler chooses between showing and hiding by IsStatePopUpVisible,
 * which also tells UpdateStates whether to scroll.
 */
#include "table/StatePopUp.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/TextMeasure.h"
#include "engine/ui/ScrollRect.h"
#include "table/ChatPopUp.h"
#include "table/GamePlay.h"
#include "ui/Utilities.h"

StatePopUp* StatePopUp::Instance = nullptr;

void StatePopUp::OnEnable() { Instance = this; }

void StatePopUp::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void StatePopUp::ShowStatePopUp() {
    CloseChatPanels();
    IsStatePopUpVisible = true;
    // The flag has to be true before this call, or the view would not scroll to the newest line on
    // opening.
    UpdateStates();
    if (InnerPt && OuterPt) {
        // Replaces a slide still running. The new one gets the markers' positions, not the panel's
        // current place.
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

void StatePopUp::CloseChatPanels() {
    ChatPopUp* chat = ChatPopUp::Instance;
    if (!chat) return;
    chat->HideTextPopUp();
    chat->HideSmilesPopUp();
}

void StatePopUp::UpdateStates() {
    Text* text = TextFile.Get();
    if (!text) return;
    const GamePlay* table = GamePlay::instance;
    // Without a table the text is emptied, so no old history stays in the label.
    text->text = table ? table->StatesString : std::string();
    GameObject& lines = text->gameObject();
    // Measures the text just assigned at the present width; the order matters, since the scrolling
    // below works on this height.
    lines.SetSize(lines.Width(), TextMeasure::Height(*text, lines.Width()));
    // While open, the newest line stays in sight.
    if (ScrollRect* view = TextView.Get(); view && IsStatePopUpVisible) {
        view->SetNormalizedPosition(view->HorizontalNormalizedPosition(), 0.f);
        view->Arrange();
    }
}
