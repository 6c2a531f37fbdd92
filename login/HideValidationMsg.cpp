#include "login/HideValidationMsg.h"

#include "engine/GameObject.h"

// A routine on the label itself: hiding the label (or its panel) ends the wait with it.
void HideValidationMsg::OnEnable() { StartCoroutine(HideLater()); }

Routine HideValidationMsg::HideLater() {
    co_await WaitSeconds{ShowSeconds};
    gameObject().SetActive(false);
}
