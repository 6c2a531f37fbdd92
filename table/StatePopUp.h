#pragma once
// The sliding hand-history panel; it shows the table controller's whole history text in a scroll
// view that clips it, from the top, scrolled to the newest line while the panel is open.
#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "ui/Interpolate.h"

class GameObject;
class ScrollRect;

class StatePopUp : public Component {
public:
    static constexpr float SlideSeconds = 0.2f;

    static StatePopUp* Instance;

    std::optional<Interpolate::Position> PositionAnim;
    // Markers whose absolute positions are the open and closed resting places.
    Ref<GameObject> InnerPt;
    Ref<GameObject> OuterPt;
    Ref<GameObject> OpenBtn;
    Ref<GameObject> CloseBtn;
    Ref<Text> TextFile;
    // The view that clips TextFile, its content; TextFile's height follows its text.
    Ref<ScrollRect> TextView;
    bool IsStatePopUpVisible = false;

    void ShowStatePopUp();
    void HideStatePopUp();
    void OnClickOpen_Close_Button();
    void UpdateStates();

    // Opening it closes the chat and emoji panels: one panel at a time.
    void CloseChatPanels();

protected:
    void OnEnable() override;
    void OnDestroy() override;
};
