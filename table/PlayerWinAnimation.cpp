/*
 * Plays a win at one seat: after a delay the amount token flies from the pot to the seat, stays a
 * while and shrinks away. PlayAnimation checks the amount and starts Play, which ends by calling
 * IncrementAmount on the nearest seat above, so the balance rises after the show.
 */
#include "table/PlayerWinAnimation.h"

#include "engine/Decimal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "table/MySeat.h"

namespace {
constexpr float TokenStartScale = 0.5f;

MySeat* SeatAbove(GameObject* object) {
    for (; object; object = object->Parent()) {
        if (auto* seat = object->GetComponent<MySeat>()) return seat;
    }
    return nullptr;
}
}  // namespace

void PlayerWinAnimation::PlayAnimation(double winAmount, GameObject* sourcePoint, GameObject* targetPoint,
                                       float speed) {
    if (!Decimal::FromDouble(winAmount)) {
        Log::Warning("win animation: ", winAmount, " is no amount");
        return;
    }
    // A second win (a side pot) runs beside the first, so both amounts reach the balance.
    cr = StartCoroutine(Play(winAmount, sourcePoint, targetPoint, speed));
}

// Works with Ref parameters and tests them after the wait, not before. Without a token it ends
// early and the balance is not raised.
Routine PlayerWinAnimation::Play(double winAmount, Ref<GameObject> sourcePoint, Ref<GameObject> targetPoint,
                                 float speed) {
    co_await WaitSeconds{StartDelaySeconds};
    GameObject* token = CollectWinAmt.Get();
    if (!token) co_return;
    token->SetActive(true);
    token->SetLocalScale(Vector3::One());
    Vector3 from = token->Position();
    if (GameObject* pot = sourcePoint.Get()) {
        from = pot->Position();
        pot->SetActive(false);
    }
    GameObject* label = token->Child(0);
    // PlayAnimation has already refused amounts that do not convert, so this dereference relies on
    // that check.
    if (Text* text = label ? label->GetComponent<Text>() : nullptr) text->text = Decimal::FromDouble(winAmount)->ToString();
    const Vector3 to = targetPoint ? targetPoint->Position() : from;
    PosAnim.emplace(token, from, to, speed, false);
    ScaleAnim.emplace(token, Vector3::One() * TokenStartScale, Vector3::One(), speed);
    if (Animator* animator = winAnim.Get()) animator->SetTrigger(WinTrigger);
    co_await WaitSeconds{ShowSeconds};
    // The token is fetched afresh because the wait may have outlasted it.
    if (GameObject* shown = CollectWinAmt.Get()) ScaleAnim.emplace(shown, Vector3::One(), Vector3::Zero(), ShrinkSeconds);
    if (MySeat* seat = SeatAbove(&gameObject())) seat->IncrementAmount(winAmount);
}
