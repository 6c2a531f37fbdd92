/*
 * Lets the player pick an amount within a range and hands it on as a bet or raise.
 * ShowBet_RaisePopUp must run first, because it stores the range, pot and bet type that the click
 * handlers read. Each button that changes the amount goes through SetSlider. The slider clamps the
 * value, and OnChangeValue reads it back into CurrentSelectedAmount, the amount that is shown and
 * sent. Confirming passes that amount to GamePlay, switches the betting rows and slides the panel
 * out.
 */
#include "table/Bet_Raise_PopUp.h"

#include <cmath>
#include <cstdio>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"

namespace {
// A slider value at float precision (seven significant digits), so 0.3f reads as 0.3 and not as
// the 0.300000012 its binary form holds.
Decimal FromFloat(float value) {
    // Infinity and NaN have no decimal form, so they become a default Decimal, as does text that
    // fails to parse.
    if (!std::isfinite(value)) return Decimal();
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return Decimal::Parse(text).value_or(Decimal());
}

float ToFloat(const Decimal& value) { return static_cast<float>(value.ToDouble()); }

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (Button* target = button.Get()) target->interactable = interactable;
}
}  // namespace

void Bet_Raise_PopUp::ShowBet_RaisePopUp(const Decimal& myCurrentAmount, const Decimal& incrementRatio,
                                         const Decimal& minBet, const Decimal& maxBet, const Decimal& fullPot,
                                         std::string_view betType) {
    Slider* slider = BetSlider.Get();
    if (!slider) {
        Log::Warning("amount chooser has no slider; ", betType, " not opened");
        return;
    }
    // A hide started less than SlideSeconds ago still has its deactivation waiting. Without this
    // cancel it would switch off the panel that is being opened now.
    if (pendingHide_) pendingHide_->CancelAction();
    gameObject().SetActive(true);

    slider->SetValue(0.f);
    IncrementRatio = incrementRatio;
    // A raise must exceed the minimum by one increment, while a bet may equal it. With minBet 20
    // and an increment of 10, a raise starts at 30 and a bet at 20.
    const Decimal lowest = betType == BettingOptions::betOption_RAISE ? minBet + IncrementRatio : minBet;
    // The balance caps the turn's maximum: a maxBet of 500 with a balance of 300 gives 300.
    const Decimal highest = maxBet > myCurrentAmount ? myCurrentAmount : maxBet;
    MinBet = lowest;
    MaxBet = highest;
    FullPot = fullPot;
    BetType = std::string(betType);
    MyCurrentAmount = myCurrentAmount;
    CurrentSelectedAmount = lowest;
    slider->SetMinValue(ToFloat(lowest));
    slider->SetMaxValue(ToFloat(highest));
    slider->SetValue(ToFloat(lowest));
    // Called directly because the slider may already have stood at this value, and then no change
    // event would refresh the label.
    ShowAmount();

    const Decimal halfPot = fullPot / 2;
    // A pot shortcut works only if the balance covers it and it is not below the lowest amount.
    // With a pot of 100, a balance of 80 and a lowest amount of 30, half pot (50) is on and full
    // pot (100) is off.
    SetInteractable(HalfPotButton, myCurrentAmount >= halfPot && lowest <= halfPot);
    SetInteractable(FullPotButton, myCurrentAmount >= fullPot && lowest <= fullPot);
    // The amount starts at the lowest, so there is nothing to step down to.
    SetInteractable(MinuesButton, false);
    EnablePlusBelowTheMaximum();
    Slide(OuterPoint, InnerPoint);
}

void Bet_Raise_PopUp::HideBet_RaisePopUp() {
    if (!gameObject().ActiveSelf()) return;
    if (pendingHide_) pendingHide_->CancelAction();
    Slide(InnerPoint, OuterPoint);
    // The object is switched off only after the slide's own duration, so the movement stays
    // visible to its end. The handle is kept so that a reopening or a second hide can cancel it.
    pendingHide_ = Delayed::Function(Bind(this, [this] { gameObject().SetActive(false); }), SlideSeconds);
}

void Bet_Raise_PopUp::Slide(Vector3 from, Vector3 to) {
    if (PositionAnim) PositionAnim->Stop();
    PositionAnim.emplace(&gameObject(), from, to, SlideSeconds, false);
}

void Bet_Raise_PopUp::OnChangeValue() {
    Slider* slider = BetSlider.Get();
    if (!slider) return;
    // The slider moves continuously, so the amount is cut to two decimals: 12.3456 becomes 12.35.
    CurrentSelectedAmount = FromFloat(slider->Value()).Round(2);
    ShowAmount();
    EnablePlusBelowTheMaximum();
}

// Plus has somewhere to go whenever the amount is below the highest, whatever was pressed before.
void Bet_Raise_PopUp::EnablePlusBelowTheMaximum() { SetInteractable(PlusButton, CurrentSelectedAmount < MaxBet); }

void Bet_Raise_PopUp::ShowAmount() {
    if (Text* text = SelectedAmount_Text.Get()) text->text = CurrentSelectedAmount.ToString();
}

void Bet_Raise_PopUp::SetSlider(const Decimal& amount) {
    Slider* slider = BetSlider.Get();
    if (!slider) return;
    const float before = slider->Value();
    slider->SetValue(ToFloat(amount));
    // An unchanged value fires no change event, yet the chosen amount must still be the clamped one.
    if (slider->Value() == before) OnChangeValue();
}

void Bet_Raise_PopUp::Step(bool up) {
    Slider* slider = BetSlider.Get();
    if (!slider) return;
    // A step away from one end makes the opposite direction possible again.
    SetInteractable(up ? MinuesButton : PlusButton, true);
    const std::string ratio = IncrementRatio.ToString();
    const size_t point = ratio.find('.');
    // The increment's text decides only how fine a step is, not its size. "10" and "10.00" give
    // steps of 1, while "0.50" gives steps of 0.1.
    const bool wholeSteps = point == std::string::npos || ratio.substr(point + 1) == "00";
    const Decimal step = wholeSteps ? Decimal(1) : Decimal(1) / 10;
    const Decimal current = FromFloat(slider->Value());
    SetSlider(up ? current + step : current - step);
    const float limit = up ? slider->MaxValue() : slider->MinValue();
    // SetSlider has already clamped the amount, so this sees the final value. Stepping up from
    // 99.5 with a maximum of 100 asks for 100.5, gets 100, matches the limit and turns plus off.
    if (CurrentSelectedAmount.ToString() == FromFloat(limit).ToString()) {
        SetInteractable(up ? PlusButton : MinuesButton, false);
    }
}

void Bet_Raise_PopUp::OnClickPlus() { Step(true); }

void Bet_Raise_PopUp::OnClickMinus() { Step(false); }

void Bet_Raise_PopUp::OnClickHalfPot() {
    SetInteractable(MinuesButton, true);
    CurrentSelectedAmount = FullPot / 2;
    ShowAmount();
    // The amount set above is provisional. Reading the slider back replaces it with the clamped
    // one, so a half pot of 250 under a maximum of 200 ends as 200.
    SetSlider(CurrentSelectedAmount);
}

void Bet_Raise_PopUp::OnClickFullPot() {
    SetInteractable(MinuesButton, true);
    CurrentSelectedAmount = FullPot;
    ShowAmount();
    SetSlider(CurrentSelectedAmount);
    SetInteractable(PlusButton, MaxBet > FullPot);
}

void Bet_Raise_PopUp::OnClickAllIn() {
    SetInteractable(PlusButton, false);
    SetInteractable(MinuesButton, true);
    // MaxBet was already capped at the balance when the panel opened, so this is the top of the
    // slider's range.
    CurrentSelectedAmount = MaxBet;
    ShowAmount();
    SetSlider(CurrentSelectedAmount);
}

void Bet_Raise_PopUp::OnClickConfirmBet() {
    if (GamePlay::instance) {
        GamePlay::instance->PlaceBet(CurrentSelectedAmount.ToString(), BetType);
    } else {
        Log::Warning("no table controller to take the ", BetType, " of ", CurrentSelectedAmount);
    }
    // This call changes the rows but leaves the chooser open, so the panel is hidden separately
    // below. Both happen even when no table took the bet.
    if (BettingOptions::instance) BettingOptions::instance->HandleBetOptions(false);
    HideBet_RaisePopUp();
}
