// The hand from the blinds to the last bet: blinds, deal, turns, bets, folds and the hand history.
#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "settings/Preferences.h"
#include "table/Bet_Raise_PopUp.h"
#include "table/BettingOptions.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/OutgoingTableEvents.h"
#include "table/StatePopUp.h"
#include "ui/Delayed.h"


// Reads: UserId (matched against the seats' room user ids), BootAmountDeduct, isSmallblind, isBigblind.
void GamePlay::BootDetection(const std::vector<BootDetectionInfo>& data) {
    // Blinds use half of BootCollectionSpeed, as BetPlaced does for later bets; the sweep into the
    // pot uses the full value.
    const float speed = BootCollectionSpeed * 0.5f;
    for (const BootDetectionInfo& entry : data) {
        const std::string amount = std::to_string(entry.BootAmountDeduct);
        for (MySeat* seat : ShownSeats()) {
            if (seat->UserID() != entry.UserId) continue;
            // The pot grows once per matching shown seat, before the blind flags are looked at.
            // Blinds of 5 and 10 take a PotAmount of 0 to 15, while an entry whose user has no
            // shown seat adds nothing.
            PotAmount += entry.BootAmountDeduct;
            // An entry marked as both blinds is one amount paid once: it stands as the big blind.
            if (entry.isSmallblind && !entry.isBigblind) {
                WriteInStates(seat->PlayerName() + "   SmallBlind : " + amount);
                seat->PlacedBet(SmallBlind, amount, speed, true);
            }
            if (entry.isBigblind) {
                WriteInStates(seat->PlayerName() + "   BigBlind : " + amount);
                seat->PlacedBet(BigBlind, amount, speed, true);
            }
        }
    }
}

// Reads: Possition, Cards.
void GamePlay::CardsDistribute(const std::vector<PlayerCards>& data) {
    // Leaving before the sound keeps an empty deal silent.
    if (data.empty()) {
        Log::Info("GamePlay: a deal without seats; nothing dealt");
        return;
    }
    PlayTableSound(&GameSoundManger::PlayCardDistributionSound);
    MySeat* local = LocalSeat();
    for (const PlayerCards& entry : data) {
        MySeat* target = nullptr;
        for (MySeat* seat : ShownSeats()) {
            if (seat->SeatNumber() == entry.Possition) {
                target = seat;
                break;
            }
        }
        // An unknown seat number costs only its own entry; the remaining seats are still dealt.
        if (!target) {
            Log::Info("GamePlay: cards for seat number ", entry.Possition, ", which is not shown; skipped");
            continue;
        }
        // The third argument marks the local player's own seat. With no local seat, local is null
        // and target is not, so the flag is false for everyone.
        target->DistributeCards(DealerActionPoint.Get(), BootCollectionSpeed, target == local, entry.Cards);
    }
}

// Reads: DbUserId, Position, CanCall, CanAllIn, CanCheck, CanBet, CanRaise, minBet, maxBet, currentPotAmount.
void GamePlay::TurnHandler(const ::TurnHandler& _TurnHandler, int elepsedTime) {
    BettingOptions* controls = BettingOptions::instance;
    MySeat* local = LocalSeat();
    for (MySeat* seat : ShownSeats()) {
        // Position finds the seat, and DbUserId then decides whether the turn belongs to the local
        // player or to someone else.
        if (seat->SeatNumber() != _TurnHandler.Position) continue;
        if (_TurnHandler.DbUserId != MyPlayerData.UserID) {
            if (controls) {
                // A local player who folded or is only watching gets both sets of controls hidden.
                // Otherwise, also when there is no local seat, only HandleBetOptions(false) is
                // called.
                if (local && (local->IsplayerFolded() || local->IsPlayerSpectetor())) {
                    controls->HideBothBet_PreBet_Options();
                } else {
                    controls->HandleBetOptions(false);
                }
            }
            seat->PlayTurnAnnimation(false, elepsedTime);
            continue;
        }
        GameSoundManger::vibrate();
        if (controls) {
            controls->HandleBetOptions(true);
            // The conversion from double can fail, in which case the betting controls are given a
            // stack of zero.
            controls->InitializeBetOptions(Decimal::FromDouble(seat->PlayerAmount()).value_or(Decimal()),
                                           TableInfo.SmallBlind, _TurnHandler.CanCall, _TurnHandler.CanCheck,
                                           _TurnHandler.CanBet, true, _TurnHandler.CanAllIn, _TurnHandler.CanRaise,
                                           _TurnHandler.minBet, _TurnHandler.maxBet, _TurnHandler.currentPotAmount);
        }
        // BetPlaced adds a bet to this figure: with 40 here and a bet of 10, PotAmount becomes 50.
        CurrentPotAmount = _TurnHandler.currentPotAmount;
        if (local) local->PlayTurnAnnimation(true, elepsedTime);
        // Nothing here cancels this call when the player acts early, so Delay has to check the
        // turn ring again when it runs.
        Delayed::Function(Bind(this, &GamePlay::Delay), TurnWarningSeconds);
    }
}

void GamePlay::Delay() {
    MySeat* local = LocalSeat();
    GameObject* ring = local ? local->PlayerTurndUI.Get() : nullptr;
    // A ring that is gone or hidden means the turn has ended, and the warning is dropped.
    if (!ring || !ring->ActiveInHierarchy()) return;
    Preferences::SetIsSound(true);
    if (GameObject* timer = TimerSound.Get()) timer->SetActive(true);
    PlayTableSound(&GameSoundManger::PlayTurnSound);
}

// Sends the bet without touching the pot, the seat or the history; those change in BetPlaced,
// which works from a BetModel.
void GamePlay::PlaceBet(const std::string& bettingAmount, const std::string& bettingType) {
    MySeat* local = LocalSeat();
    const std::optional<OutgoingTableEvent> event =
        OutgoingTableEvents::PlaceBet(local ? local->DbID() : std::string(), bettingAmount, bettingType);
    // No event means nothing to send, so neither the bet sound nor the network call happens.
    if (!event) return;
    PlayTableSound(&GameSoundManger::PlayBetSound);
    RaiseEvent(static_cast<uint8_t>(event->Code), event->Content);
}

// Reads: UserId (the bettor's account id), BetAmount, BetType.
void GamePlay::BetPlaced(const BetModel& data) {
    PlayTableSound(&GameSoundManger::StopTurnSound);
    const std::vector<MySeat*> shown = ShownSeats();
    // Turn animations stop on all shown seats before the type is examined, so a fold ends the turn
    // display too.
    for (MySeat* seat : shown) seat->StopTurnAnnimation();
    // Only the raise panel is handled here. The history line and the seat's folded state belong to
    // HandlePlayerFold, and doing them here as well would record a fold twice.
    if (data.BetType == "Fold") {
        HideRaisePanel();
        return;
    }
    const std::string amount = data.BetAmount.ToString();
    for (MySeat* seat : shown) {
        // Bets are matched by DbID, whereas BootDetection and HandlePlayerFold match by UserID.
        // The two ids are not interchangeable.
        if (seat->DbID() != data.UserId) continue;
        PotAmount = data.BetAmount + CurrentPotAmount;
        // A zero bet without a type is written to the history as a check, since there is no type
        // name to print.
        if (data.BetType.empty() && data.BetAmount.IsZero()) {
            WriteInStates(seat->PlayerName() + "    Check : " + amount);
        } else {
            WriteInStates(seat->PlayerName() + "    " + data.BetType + " : " + amount);
        }
        seat->PlacedBet(GetBetSprite(data.BetType), amount, BootCollectionSpeed * 0.5f, false);
    }
}

// Reads: UserId (a seat's room user id, or the local account id).
void GamePlay::HandlePlayerFold(const BetModel& data) {
    HideRaisePanel();
    // Closing the local controls does not depend on the seat search below, so it happens even when
    // no shown seat matches.
    if (data.UserId == MyPlayerData.UserID) {
        if (BettingOptions* controls = BettingOptions::instance) controls->HandleBetOptionsOnGameOver();
    }
    for (MySeat* seat : ShownSeats()) {
        if (seat->UserID() != data.UserId) continue;
        WriteInStates(seat->PlayerName() + "  Fold");
        seat->PlayerFold();
        return;
    }
    Log::Info("GamePlay: fold of ", data.UserId, ", who has no shown seat");
}

// Matching is exact and case-sensitive, and an unlisted type gives an empty string. Blinds do not
// come through here: BootDetection passes their sprites directly.
std::string GamePlay::GetBetSprite(const std::string& betType) const {
    if (betType == "Bet") return BetImg;
    if (betType == "Check") return CheckImg;
    if (betType == "Call") return CallImg;
    if (betType == "Raise") return RaiseImg;
    if (betType == "AllIn") return AllInImg;
    return "";
}

// The text is kept in StatesString whether or not a history panel exists; the panel is only told
// to refresh. Each entry brings its own leading newline, so the text begins with one.
void GamePlay::WriteInStates(const std::string& entry) {
    StatesString += "\n";
    StatesString += entry;
    GameObject* panel = States.Get();
    if (StatePopUp* history = panel ? panel->GetComponent<StatePopUp>() : nullptr) history->UpdateStates();
}

// HandleRestart calls this between hands. The panel is refreshed after the text is emptied so that
// it does not keep the previous hand.
void GamePlay::ClearStates() {
    StatesString.clear();
    GameObject* panel = States.Get();
    if (StatePopUp* history = panel ? panel->GetComponent<StatePopUp>() : nullptr) history->UpdateStates();
}

// Does nothing when the panel is missing or already closed, so callers need not check first.
// Closing goes through the chooser's own method rather than switching the object off.
void GamePlay::HideRaisePanel() {
    BettingOptions* controls = BettingOptions::instance;
    GameObject* panel = controls ? controls->Raise_Bet_PopUp.Get() : nullptr;
    if (!panel || !panel->ActiveSelf()) return;
    if (Bet_Raise_PopUp* chooser = panel->GetComponent<Bet_Raise_PopUp>()) chooser->HideBet_RaisePopUp();
}
