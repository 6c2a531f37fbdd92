#pragma once
// The amount chooser for a bet or a raise: a slider between the lowest and the highest amount,
// plus and minus steps, half-pot, full-pot and all-in shortcuts. It slides in from OuterPoint to
// InnerPoint and out again; Confirm sends the chosen amount with the chooser's bet type.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Decimal.h"
#include "engine/Object.h"
#include "engine/Vector3.h"
#include "ui/Delayed.h"
#include "ui/Interpolate.h"

class Button;
class Slider;
class Text;

class Bet_Raise_PopUp : public Component {
public:
    static constexpr float SlideSeconds = 0.3f;

    Ref<Button> FullPotButton;
    Ref<Button> HalfPotButton;
    Ref<Button> PlusButton;
    Ref<Button> MinuesButton;
    // Absolute positions of the panel when shown and when hidden.
    Vector3 InnerPoint;
    Vector3 OuterPoint;
    Ref<Text> SelectedAmount_Text;
    std::optional<Interpolate::Position> PositionAnim;
    Ref<Slider> BetSlider;
    std::string BetType;  // "Bet" or "Raise"
    Decimal IncrementRatio;
    Decimal MinBet;  // the lowest amount the chooser offers
    Decimal MaxBet;  // the highest amount: the turn's maximum, at most the balance
    Decimal FullPot;
    Decimal CurrentSelectedAmount;
    Decimal MyCurrentAmount;

    void ShowBet_RaisePopUp(const Decimal& myCurrentAmount, const Decimal& incrementRatio, const Decimal& minBet,
                            const Decimal& maxBet, const Decimal& fullPot, std::string_view betType);
    void HideBet_RaisePopUp();
    void OnChangeValue();
    void OnClickConfirmBet();
    void OnClickHalfPot();
    void OnClickFullPot();
    void OnClickAllIn();
    void OnClickPlus();
    void OnClickMinus();
    void ShowAmount();
    void SetSlider(const Decimal& amount);

private:
    void Step(bool up);
    void EnablePlusBelowTheMaximum();
    void Slide(Vector3 from, Vector3 to);

    std::shared_ptr<Delayed::Action<>> pendingHide_;
};
