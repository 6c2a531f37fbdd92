#pragma once
// The cash/fun chooser: two buttons that run the actions given to OpenFunCashPanel, and its
// background, which closes it. It pops in and out by scaling its panel.
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "ui/Interpolate.h"

class GameObject;

class ChooseGameModeHandler : public Component {
public:
    Ref<Button> Button_Fun;
    Ref<Button> Button_Cash;
    Ref<GameObject> FunCashPanel;
    std::function<void()> OnClickFun;
    std::function<void()> OnClickCash;

    Routine OpenFunCashPanel(std::function<void()> fun, std::function<void()> cash);
    Routine CloseFunCashPopUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<Interpolate::Scale> tween_;
};
