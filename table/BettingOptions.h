#pragma once
// The local player's betting controls: the action row shown on the own turn, the pre-bet row
// shown during other players' turns, and the amount chooser opened by Bet and Raise. Every action
// ends in GamePlay::PlaceBet; this component only decides which action and which amount.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Decimal.h"
#include "engine/Object.h"
#include "table/assignedBetOption.h"
#include "ui/Interpolate.h"

class Bet_Raise_PopUp;
class GameObject;

class BettingOptions : public Component {
public:
    // The betting controls that became active last; cleared when they are destroyed.
    static BettingOptions* instance;

    assignedBetOption AssignedBetOption = assignedBetOption::None;

    static constexpr std::string_view BetOption_CALL = "Call";
    static constexpr std::string_view betOption_CHECK = "Check";
    static constexpr std::string_view BetOption_CHECK_FOLD = "Check_Fold";
    static constexpr std::string_view BetOption_ALL_IN = "AllIn";
    static constexpr std::string_view BetOption_FOLD = "Fold";
    static constexpr std::string_view betOption_BET = "Bet";
    static constexpr std::string_view betOption_RAISE = "Raise";
    static constexpr std::string_view BetOption_NONE = "";

    Ref<GameObject> PreBetOptions;
    Ref<GameObject> BetOptions;
    // Pre-bet toggles: buttons whose first child is the check mark.
    Ref<GameObject> BeforeCall;
    Ref<GameObject> BeforeCheck;
    Ref<GameObject> BeforeCheck_Fold;
    Ref<GameObject> BeforeFold;
    // Action buttons; Call and AllIn carry their amount label as their first child's first child.
    Ref<GameObject> Call;
    Ref<GameObject> Check;
    Ref<GameObject> Bet;
    Ref<GameObject> Fold;
    Ref<GameObject> AllIn;
    Ref<GameObject> Raise;
    Ref<GameObject> Confirm;
    // The amount chooser; carries a Bet_Raise_PopUp.
    Ref<GameObject> Raise_Bet_PopUp;

    Decimal MyCurrentAmount;
    Decimal CurrentSelectedBetAmount;
    Decimal SmallBlind;
    Decimal MinBet;
    Decimal MaxBet;
    Decimal FullPot;
    float speed = 0.1f;
    std::optional<Interpolate::Scale> ScaleAnim;

    void InitializeBetOptions(const Decimal& myAmount, const Decimal& smallBlind, bool canCall, bool canCheck,
                              bool canBet, bool canFold, bool canAll, bool canRaise, const Decimal& minBet,
                              const Decimal& maxBet, const Decimal& fullPot);
    void HandleBetOptions(bool isMyTurn);
    void HideBetOptions();
    void HidePreBetOptions();
    void HideBothBet_PreBet_Options();
    void HandleBetOptionsOnGameOver();
    void InitialzePreBet();
    void OnClickPreBetOptions(std::string_view betOption);
    void UpdateRemainingPreBetOptions();
    void OnClickBetOptions(std::string_view betOption);
    void OnClickRaise_Bet_Options(std::string_view betType);
    static std::string ConvertTostring(const Decimal& value);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void PopIn(GameObject* element, float toScale = 1.f);
    void ShowActionButton(const Ref<GameObject>& button, bool shown);
    // "₹" and the short form of `amount` on the button's amount label.
    void SetAmountLabel(const Ref<GameObject>& button, const Decimal& amount);
    void CarryOutPreBetChoice(bool canCall, bool canCheck, bool canAll);
    void SendBet(const std::string& bettingAmount, std::string_view bettingType);
    Bet_Raise_PopUp* Chooser() const;
    void CloseChooserIfOpen();
    GameObject* PreBetToggleOf(assignedBetOption option) const;
    bool IsPreBetToggle(const GameObject* object) const;
};
