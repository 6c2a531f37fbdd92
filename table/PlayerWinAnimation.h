#pragma once
// The flight of a won amount from its pot to the winner's seat, then the count-up of the seat's
// balance. Sits inside the seat; its routine stops when the seat is deactivated.
#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/Interpolate.h"

class Animator;
class GameObject;

class PlayerWinAnimation : public Component {
public:
    static constexpr float StartDelaySeconds = 3.f;
    static constexpr float ShowSeconds = 1.f;
    static constexpr float ShrinkSeconds = 0.2f;
    static constexpr const char* WinTrigger = "PlayWinAnim";

    Ref<GameObject> CollectWinAmt;  // the won-amount token; its first child holds a Text
    Ref<Animator> winAnim;
    std::optional<Interpolate::Position> PosAnim;
    std::optional<Interpolate::Scale> ScaleAnim;
    RoutineHandle cr;

    void PlayAnimation(double winAmount, GameObject* sourcePoint, GameObject* targetPoint, float speed);

private:
    Routine Play(double winAmount, Ref<GameObject> sourcePoint, Ref<GameObject> targetPoint, float speed);
};
