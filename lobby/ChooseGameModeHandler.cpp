/*
 * Offers the fun and cash choices and animates the panel that holds them. OpenFunCashPanel stores
 * the two actions, which the buttons look up at press time, so the listeners from OnEnable serve
 * whichever actions were given last. A press on the background starts the closing routine.
 */
#include "lobby/ChooseGameModeHandler.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"

namespace {
constexpr float PopSeconds = 0.2f;
}

void ChooseGameModeHandler::OnEnable() {
    if (Button* fun = Button_Fun.Get()) {
        fun->onClick.AddListener(Bind(this, [this] {
            if (OnClickFun) OnClickFun();
        }));
    }
    if (Button* cash = Button_Cash.Get()) {
        cash->onClick.AddListener(Bind(this, [this] {
            if (OnClickCash) OnClickCash();
        }));
    }
    if (auto* background = gameObject().GetComponent<Button>()) {
        background->onClick.AddListener(Bind(this, [this] { StartCoroutine(CloseFunCashPopUp()); }));
    }
}

void ChooseGameModeHandler::OnDisable() {
    for (Button* button : {Button_Fun.Get(), Button_Cash.Get(), gameObject().GetComponent<Button>()}) {
        if (button) button->onClick.RemoveAllListeners();
    }
}

Routine ChooseGameModeHandler::OpenFunCashPanel(std::function<void()> fun, std::function<void()> cash) {
    OnClickFun = std::move(fun);
    OnClickCash = std::move(cash);
    GameObject* panel = FunCashPanel.Get();
    if (!panel) co_return;
    // The panel swells to 1.05 and then settles at 1, each in 0.2 s, so opening takes about 0.4 s.
    tween_.emplace(panel, panel->LocalScale(), Vector3{1.05f, 1.05f, 1.f}, PopSeconds);
    co_await WaitSeconds{PopSeconds};
    // Fetched again because the panel may have been destroyed during the wait.
    if (GameObject* still = FunCashPanel.Get()) tween_.emplace(still, still->LocalScale(), Vector3::One(), PopSeconds);
}

Routine ChooseGameModeHandler::CloseFunCashPopUp() {
    GameObject* panel = FunCashPanel.Get();
    if (panel) tween_.emplace(panel, panel->LocalScale(), Vector3{0.f, 0.f, 0.f}, PopSeconds);
    co_await WaitSeconds{PopSeconds};
    gameObject().SetActive(false);
    // Restores the size after hiding, or the next opening would start from zero scale.
    if (GameObject* again = FunCashPanel.Get()) again->SetLocalScale(Vector3::One());
}
