#pragma once
// Opens and closes every full-screen popup with the same pop animation and keeps a one-slot
// record of the popup now open (Preferences::IsPopupOpen / ActivePopup) for the back key.
// Each popup object shows its panel as its first child; the animations scale that child.
#include <array>
#include <optional>
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "ui/Interpolate.h"
#include "ui/PopupType.h"

class GameObject;

class GamePopup : public Component {
public:
    static GamePopup* instance;
    static GamePopup* Instance() { return _instance.Get(); }

    // The popup objects of types 1 to 10, indexed by their type.
    std::array<Ref<GameObject>, 11> Popups;
    Ref<GameObject> YesNoPopup;
    Ref<Text> YesNoPopupMessage;  // the question text of the yes/no popup
    Ref<GameObject> ProgressDialog;
    Ref<GameObject> AlertDialog;  // carries an AlertDialogController
    Ref<GameObject> InternetDisconnectPopUp;
    Ref<GameObject> LowFundPopUp;
    Ref<Text> LowFundPopUpText;
    AnimationCurve animationCurve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    std::optional<Interpolate::Scale> animationScal;
    float AnimateTime = 0.2f;

    void SetPopup(PopupType type, GameObject* popup);
    // The popup object of a type from 1 to 10, or nothing.
    GameObject* PopupOf(PopupType type) const;

    void ShowGamePopUp(PopupType _popup, GameObject* _gameobject);
    void ShowGamePopUp(GameObject* _gameobject);
    // Timed routines that the caller runs on one of its own objects.
    Routine CloseGamePopUp(PopupType _popup, GameObject* _gameobject);
    Routine CloseGamePopUp(GameObject* _gameobject);

    void ShowAlert(const std::string& message);
    void ShowYesNoAlert(const std::string& message);
    void StartProgress();
    void StopProgress();
    void ShowLowFundPopUp(const std::string& msg);
    void HideLowFundPopUp();
    void OnClickOkLowFundPopUp();
    void ShowInternetDisconnectPopUp();
    void OnClickYes();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    GameObject* Resolve(PopupType type, GameObject* given) const;
    void PopIn(GameObject& popup);
    void PopOut(GameObject& popup);
    static Routine Close(Ref<GamePopup> manager, Ref<GameObject> popup);

    static Ref<GamePopup> _instance;
};
