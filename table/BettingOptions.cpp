/*
 * Turns what the table allows on a turn into visible buttons, and button presses into bets.
 * InitializeBetOptions stores the turn's amounts, shows the permitted actions and then carries out
 * a choice made in advance, if there is one. HandleBetOptions swaps between the action row and the
 * pre-bet row. Real presses and advance choices both run through OnClickBetOptions: call, check,
 * fold and all-in are sent at once, while bet and raise open the chooser, which sends its amount
 * itself.
 */
#include "table/BettingOptions.h"

#include <array>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "table/Bet_Raise_PopUp.h"
#include "table/GamePlay.h"
#include "ui/ConvertTostring.h"

BettingOptions* BettingOptions::instance = nullptr;

namespace {
constexpr std::string_view RupeeSign = "\xE2\x82\xB9";

// Bet, Raise and unknown names give no value, and OnClickPreBetOptions then changes nothing.
std::optional<assignedBetOption> PreBetChoiceOf(std::string_view betOption) {
    if (betOption == BettingOptions::BetOption_CALL) return assignedBetOption::Call;
    if (betOption == BettingOptions::betOption_CHECK) return assignedBetOption::Check;
    if (betOption == BettingOptions::BetOption_FOLD) return assignedBetOption::Fold;
    if (betOption == BettingOptions::BetOption_CHECK_FOLD) return assignedBetOption::Check_Fold;
    if (betOption == BettingOptions::BetOption_ALL_IN) return assignedBetOption::AllIn;
    return std::nullopt;
}

GameObject* CheckMarkOf(GameObject* toggle) { return toggle ? toggle->Child(0) : nullptr; }
}  // namespace

void BettingOptions::OnEnable() { instance = this; }

void BettingOptions::OnDestroy() {
    // If another instance has been enabled since, it owns the pointer, and destroying this one
    // must not clear it.
    if (instance == this) instance = nullptr;
}

// The leading :: is essential. Without it the name would resolve to this member, which would call
// itself without end.
std::string BettingOptions::ConvertTostring(const Decimal& value) { return ::ConvertTostring(value); }

void BettingOptions::PopIn(GameObject* element, float toScale) {
    if (!element) return;
    ScaleAnim.emplace(element, Vector3::Zero(), Vector3::One() * toScale, speed);
}

void BettingOptions::ShowActionButton(const Ref<GameObject>& button, bool shown) {
    GameObject* object = button.Get();
    if (!object) return;
    object->SetActive(shown);
    if (shown) PopIn(object);
}

void BettingOptions::SetAmountLabel(const Ref<GameObject>& button, const Decimal& amount) {
    // The label is reached through two levels of first children. A break anywhere in that chain is
    // logged and leaves the button's text as it was.
    GameObject* caption = button ? button->Child(0) : nullptr;
    GameObject* label = caption ? caption->Child(0) : nullptr;
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) {
        Log::Warning("betting button ", button ? button->Name() : std::string("(missing)"), " has no amount label");
        return;
    }
    // Short forms carry at most one decimal on their own; plain amounts are cut to cents first.
    const Decimal shown = amount < 1000 ? amount.Round(2) : amount;
    // An amount of 12.346 is passed on as 12.35, while 1000 and above go unrounded to the short
    // form.
    text->text = std::string(RupeeSign) + ConvertTostring(shown);
}

void BettingOptions::InitializeBetOptions(const Decimal& myAmount, const Decimal& smallBlind, bool canCall,
                                          bool canCheck, bool canBet, bool canFold, bool canAll, bool canRaise,
                                          const Decimal& minBet, const Decimal& maxBet, const Decimal& fullPot) {
    MyCurrentAmount = myAmount;
    SmallBlind = smallBlind;
    // A zero minimum falls back to the small blind: with a small blind of 5 and minBet 0, MinBet
    // is 5.
    MinBet = minBet.IsZero() ? smallBlind : minBet;
    MaxBet = maxBet;
    FullPot = fullPot;
    // This is the amount that OnClickBetOptions sends for Call and AllIn, so it must be set before
    // any press can be carried out.
    CurrentSelectedBetAmount = MinBet;

    ShowActionButton(Call, canCall);
    if (canCall) SetAmountLabel(Call, CurrentSelectedBetAmount);
    ShowActionButton(Check, canCheck);
    ShowActionButton(Bet, canBet);
    ShowActionButton(Fold, canFold);
    ShowActionButton(AllIn, canAll);
    // Going all in puts in the whole balance, whatever amount the event carries.
    if (canAll) SetAmountLabel(AllIn, MyCurrentAmount);
    // Confirm belongs to the chooser, so it stays hidden until OnClickRaise_Bet_Options shows it.
    if (GameObject* confirm = Confirm.Get()) confirm->SetActive(false);
    ShowActionButton(Raise, canRaise);

    // Must come last, because it can press an action at once, which sends the amounts stored above
    // and switches the rows.
    CarryOutPreBetChoice(canCall, canCheck, canAll);
}

// Presses the action chosen in advance if this turn permits it. A Call, Check or AllIn choice that
// is not permitted presses nothing and stays assigned.
void BettingOptions::CarryOutPreBetChoice(bool canCall, bool canCheck, bool canAll) {
    std::string_view press;
    switch (AssignedBetOption) {
        case assignedBetOption::Call:
            if (canCall) press = BetOption_CALL;
            break;
        case assignedBetOption::Check:
            if (canCheck) press = betOption_CHECK;
            break;
        // This choice always ends in a press: Check when checking is free to use, otherwise Fold.
        // Facing a bet, with canCheck false, it folds.
        case assignedBetOption::Check_Fold: press = canCheck ? betOption_CHECK : BetOption_FOLD; break;
        case assignedBetOption::AllIn:
            if (canAll) press = BetOption_ALL_IN;
            break;
        case assignedBetOption::Fold: press = BetOption_FOLD; break;
        case assignedBetOption::None: break;
    }
    if (press.empty()) return;
    // The choice is good for one press. Left assigned, it would act again on the next turn.
    AssignedBetOption = assignedBetOption::None;
    OnClickBetOptions(press);
}

void BettingOptions::HandleBetOptions(bool isMyTurn) {
    if (isMyTurn) {
        if (GameObject* row = BetOptions.Get()) row->SetActive(true);
        HidePreBetOptions();
        return;
    }
    HideBetOptions();
    GameObject* preBet = PreBetOptions.Get();
    // InitialzePreBet clears the check marks, so it runs only when the row was hidden. Repeated
    // calls during other players' turns would otherwise wipe the mark of a choice that still
    // stands.
    if (preBet && !preBet->ActiveSelf()) InitialzePreBet();
}

void BettingOptions::HideBetOptions() {
    if (GameObject* row = BetOptions.Get()) row->SetActive(false);
}

void BettingOptions::HidePreBetOptions() {
    if (GameObject* row = PreBetOptions.Get()) row->SetActive(false);
}

void BettingOptions::HideBothBet_PreBet_Options() {
    HideBetOptions();
    HidePreBetOptions();
}

void BettingOptions::HandleBetOptionsOnGameOver() {
    // Drops the advance choice so that it cannot act in the next game.
    AssignedBetOption = assignedBetOption::None;
    HideBothBet_PreBet_Options();
}

void BettingOptions::InitialzePreBet() {
    if (GameObject* row = PreBetOptions.Get()) row->SetActive(true);
    for (GameObject* toggle : {BeforeCall.Get(), BeforeCheck.Get(), BeforeCheck_Fold.Get(), BeforeFold.Get()}) {
        if (!toggle) continue;
        toggle->SetActive(true);
        if (GameObject* mark = CheckMarkOf(toggle)) mark->SetActive(false);
        PopIn(toggle);
    }
}

GameObject* BettingOptions::PreBetToggleOf(assignedBetOption option) const {
    switch (option) {
        case assignedBetOption::Call: return BeforeCall.Get();
        case assignedBetOption::Check: return BeforeCheck.Get();
        case assignedBetOption::Check_Fold: return BeforeCheck_Fold.Get();
        case assignedBetOption::Fold: return BeforeFold.Get();
        // An all-in choice has no toggle of its own. OnClickPreBetOptions still stores it, only
        // without a check mark.
        case assignedBetOption::AllIn:
        case assignedBetOption::None: return nullptr;
    }
    return nullptr;
}

bool BettingOptions::IsPreBetToggle(const GameObject* object) const {
    // A toggle reference that is not set yields null too, so without this test a null object would
    // count as a toggle.
    if (!object) return false;
    return object == BeforeCall.Get() || object == BeforeCheck.Get() || object == BeforeCheck_Fold.Get() ||
           object == BeforeFold.Get();
}

// Works as an exclusive choice that can be undone. With Call marked, pressing Fold moves the mark
// and the choice to Fold, and pressing Fold again clears both.
void BettingOptions::OnClickPreBetOptions(std::string_view betOption) {
    const std::optional<assignedBetOption> choice = PreBetChoiceOf(betOption);
    if (!choice) return;
    // The toggle that was pressed; a call from code with no toggle selected takes the choice's own.
    GameObject* pressed = Engine::Current().GetInput().CurrentSelected();
    if (!IsPreBetToggle(pressed)) pressed = PreBetToggleOf(*choice);
    GameObject* mark = CheckMarkOf(pressed);
    if (mark && mark->ActiveSelf()) {
        AssignedBetOption = assignedBetOption::None;
        mark->SetActive(false);
        return;
    }
    AssignedBetOption = *choice;
    // This clears every mark, including the pressed toggle's, so the new mark has to be set
    // afterwards.
    UpdateRemainingPreBetOptions();
    if (mark) mark->SetActive(true);
}

void BettingOptions::UpdateRemainingPreBetOptions() {
    for (GameObject* toggle : {BeforeCall.Get(), BeforeCheck.Get(), BeforeCheck_Fold.Get(), BeforeFold.Get()}) {
        if (GameObject* mark = CheckMarkOf(toggle)) mark->SetActive(false);
    }
}

// Without a table the bet is logged and dropped. The callers are not told and still switch the
// rows.
void BettingOptions::SendBet(const std::string& bettingAmount, std::string_view bettingType) {
    if (!GamePlay::instance) {
        Log::Warning("no table controller to take the ", bettingType, " of ", bettingAmount);
        return;
    }
    GamePlay::instance->PlaceBet(bettingAmount, std::string(bettingType));
}

Bet_Raise_PopUp* BettingOptions::Chooser() const {
    GameObject* chooser = Raise_Bet_PopUp.Get();
    return chooser ? chooser->GetComponent<Bet_Raise_PopUp>() : nullptr;
}

void BettingOptions::CloseChooserIfOpen() {
    Bet_Raise_PopUp* popUp = Chooser();
    if (popUp && popUp->gameObject().ActiveSelf()) popUp->HideBet_RaisePopUp();
}

void BettingOptions::OnClickBetOptions(std::string_view betOption) {
    if (betOption == betOption_BET || betOption == betOption_RAISE) {
        // Checked before the button is hidden, so that a missing chooser does not cost the player
        // the button.
        if (!Chooser()) {
            Log::Warning("betting controls have no amount chooser; ", betOption, " not opened");
            return;
        }
        if (GameObject* button = (betOption == betOption_BET ? Bet : Raise).Get()) button->SetActive(false);
        OnClickRaise_Bet_Options(betOption);
        return;
    }
    if (betOption == BetOption_CALL || betOption == BetOption_ALL_IN) {
        SendBet(CurrentSelectedBetAmount.ToString(), betOption);
        HandleBetOptions(false);
    } else if (betOption == betOption_CHECK) {
        SendBet("0", betOption);
        HandleBetOptions(false);
    } else if (betOption == BetOption_FOLD) {
        SendBet("0", betOption);
        // After a fold both rows go, since HandleBetOptions(false) would bring up the pre-bet row
        // for a player who is out of the hand.
        HideBothBet_PreBet_Options();
    } else {
        // Unknown names end here and leave an open chooser alone. Check_Fold does too, because
        // CarryOutPreBetChoice turns it into Check or Fold before pressing.
        return;
    }
    CloseChooserIfOpen();
}

void BettingOptions::OnClickRaise_Bet_Options(std::string_view betType) {
    // This method is public and can be called without OnClickBetOptions, so it repeats the checks
    // on the type and the chooser.
    if (betType != betOption_BET && betType != betOption_RAISE) {
        Log::Warning("the amount chooser opens for a bet or a raise, not for \"", betType, "\"");
        return;
    }
    Bet_Raise_PopUp* popUp = Chooser();
    if (!popUp) {
        Log::Warning("betting controls have no amount chooser; ", betType, " not opened");
        return;
    }
    if (GameObject* confirm = Confirm.Get()) {
        confirm->SetActive(true);
        PopIn(confirm, 0.85f);
    }
    popUp->gameObject().SetActive(true);
    // The increment is twice the small blind. With a small blind of 5 and MinBet 20, a raise
    // starts at 30 and a bet at 20.
    popUp->ShowBet_RaisePopUp(MyCurrentAmount, SmallBlind * 2, MinBet, MaxBet, FullPot, betType);
}
