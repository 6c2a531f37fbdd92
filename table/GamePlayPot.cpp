// The middle of the table: bets swept into the pot, pots and side pots, returned chips, the board,
// the showdown, the reset between hands and a won tournament.
#include <algorithm>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "session/GameNetworkManager.h"
#include "table/BettingOptions.h"
#include "table/CardsManager.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/PotValueTextContainer.h"
#include "ui/Delayed.h"
#include "ui/Interpolate.h"

namespace {
constexpr float PotGlideSeconds = 1.f;
constexpr float ReturnChipsSeconds = 1.f;
// Used both as the length of one flip and as the wait between cards in RevealBoard, so each card
// finishes turning before the next starts.
constexpr float CardFlipSeconds = 0.4f;
constexpr float TournamentMessageSeconds = 3.f;
// Must stay longer than TournamentMessageSeconds: the message lasts 3 seconds and the room is left
// at 4, one second after it ends.
constexpr float TournamentLeaveDelay = 4.f;
// A quarter turn about the y axis puts a flat card edge-on, so the flip starts with its face out
// of sight.
constexpr Vector3 FlippedAway{0.f, 90.f, 0.f};

// Accepts a null slot and a slot without an outline, so callers can pass board children unchecked.
void SetOutline(GameObject* slot, bool on) {
    if (Outline* outline = slot ? slot->GetComponent<Outline>() : nullptr) outline->SetEnabled(on);
}
}  // namespace

void GamePlay::CollectBetAmount() {
    PlayTableSound(&GameSoundManger::PlayChipCollection);
    // Entry 0 is the main pot's place, and all swept bets go there, whatever side pots exist.
    GameObject* mainPot = PotValuePositions.empty() ? nullptr : PotValuePositions[0].Get();
    for (MySeat* seat : ShownSeats()) {
        GameObject* chip = seat->PlaceBetUI.Get();
        if (!chip || !chip->ActiveSelf()) continue;
        // Tested only once a seat with a visible bet turns up, so a table without bets logs
        // nothing. The break keeps it to one warning per sweep.
        if (!mainPot) {
            Log::Warning("GamePlay: no resting place for the main pot; the bets stay on the seats");
            break;
        }
        seat->CollectBetAmount(ChipImg, BootCollectionSpeed, mainPot);
    }
    // The delay equals the speed value given to the seats, so the update is timed with the sweep.
    // It is scheduled even if no bet was moved.
    Delayed::Function(Bind(this, &GamePlay::UpdatePotAmount), PotAmount, BootCollectionSpeed);
}

void GamePlay::UpdatePotAmount(const Decimal& potAmount) {
    if (!isExist) return;
    const GameNetworkManager* network = GameNetworkManager::Instance;
    if (network && network->TotalPlayerInCurrentRoom() > 1) return;
    if (GameObject* mainPot = Potvalues.empty() ? nullptr : Potvalues[0].Get()) mainPot->SetActive(true);
    CurrentPotAmount = potAmount;
}

// Reads: PotValue, PotNumber.
void GamePlay::ShowPotValues(const std::vector<PotAmountCollection>& dataList) {
    for (const PotAmountCollection& pot : dataList) {
        const int number = pot.PotNumber;
        // The range is checked before the list is indexed, because the number comes from the
        // message. With three markers, 0 to 2 are accepted, while -1 and 3 give null and the entry
        // is skipped.
        GameObject* marker = number >= 0 && static_cast<size_t>(number) < Potvalues.size() ? Potvalues[number].Get()
                                                                                            : nullptr;
        if (!marker) {
            Log::Warning("GamePlay: pot number ", number, " has no pot marker; ignored");
            continue;
        }
        PotValueTextContainer* label = marker->GetComponent<PotValueTextContainer>();
        // Only a marker that was hidden glides. ClearPotList leaves hidden markers at the main
        // pot's place, so a new side pot appears to split off from it. A marker already on show
        // just gets its new value below.
        if (!marker->ActiveSelf()) {
            marker->SetActive(true);
            // Markers and resting places are separate lists that may differ in length, so the
            // place needs its own range check.
            GameObject* place = static_cast<size_t>(number) < PotValuePositions.size()
                                    ? PotValuePositions[number].Get()
                                    : nullptr;
            if (place) {
                Interpolate::Position(marker, marker->Position(), place->Position(), PotGlideSeconds, false);
            } else {
                Log::Warning("GamePlay: pot number ", number, " has no resting place; shown where it is");
            }
        }
        if (label) label->SetData(pot);
    }
}

// Reads: Position, Score, ReturnedChips.
Routine GamePlay::ShowReturnChipsAnimation(ReturnChipsModel returnChipsModel) {
    // Seats are held as Ref rather than raw pointers because the routine pauses below and a seat
    // may be destroyed meanwhile. Each one is looked up again through Get() before use.
    std::vector<Ref<MySeat>> seats;
    for (MySeat* seat : Seats()) {
        if (seat && seat->gameObject().ActiveSelf() && seat->SeatNumber() == returnChipsModel.Position) {
            seats.emplace_back(seat);
        }
    }
    if (seats.empty()) Log::Info("GamePlay: chips returned to seat number ", returnChipsModel.Position, ", which is not shown");
    // There is one returnChips marker, so matching seats are served one after another, each
    // waiting for the previous flight.
    for (const Ref<MySeat>& target : seats) {
        GameObject* marker = returnChips.Get();
        MySeat* seat = target.Get();
        if (!marker || !seat) co_return;
        marker->SetActive(true);
        GameObject* label = marker->Child(0);
        if (Text* text = label ? label->GetComponent<Text>() : nullptr) {
            text->text = std::to_string(returnChipsModel.ReturnedChips);
        }
        const GameObject* dealer = DealerActionPoint.Get();
        // Without a dealer point, the flight starts from wherever the marker is.
        const Vector3 from = dealer ? dealer->Position() : marker->Position();
        Interpolate::Position(marker, from, seat->gameObject().Position(), ReturnChipsSeconds, false);
        co_await WaitSeconds{ReturnChipsSeconds};
        // Score replaces the seat's amount and is not added to it. With a Score of 500 and
        // ReturnedChips of 40, the marker reads 40 in flight and the seat shows 500 after landing.
        if (MySeat* landed = target.Get()) landed->SetPlayerAmount(static_cast<double>(returnChipsModel.Score));
        if (GameObject* shown = returnChips.Get()) shown->SetActive(false);
    }
}

void GamePlay::CommunityCardHandler(const std::vector<::CommunityCards>& _communityCards) {
    // The copy is kept because HeighLightCummunityCards later compares it, index by index, with
    // the winning cards.
    communityCards = _communityCards;
    GameObject* board = CommunityCards.Get();
    if (!board) {
        Log::Warning("GamePlay: the table has no board; ", _communityCards.size(), " cards not shown");
        return;
    }
    // This only logs. RevealBoard stops at the last slot, so with six cards and five slots the
    // first five still appear.
    if (communityCards.size() > board->ChildCount()) {
        Log::Warning("GamePlay: a board of ", communityCards.size(), " cards; only ", board->ChildCount(),
                     " have a slot");
    }
    // Opening a hidden board switches its slots off, because RevealBoard takes an active slot as a
    // card already shown. On an open board the slots are left alone: after three cards, a list of
    // four flips only the fourth.
    if (!board->ActiveSelf()) {
        board->SetActive(true);
        for (size_t i = 0; i < board->ChildCount(); ++i) board->Child(i)->SetActive(false);
    }
    // The earlier reveal is stopped so that two routines never walk the same slots. The new one
    // carries on from there, since slots already on are skipped.
    boardRoutine_.Stop();
    boardRoutine_ = StartCoroutine(RevealBoard(communityCards));
}

// The cards are taken by value so that the routine owns them across its waits; a reference could
// outlive the caller's list.
Routine GamePlay::RevealBoard(std::vector<::CommunityCards> cards) {
    for (size_t i = 0; i < cards.size(); ++i) {
        // Fetched anew for each card, since the board may disappear during a wait.
        GameObject* board = CommunityCards.Get();
        if (!board || i >= board->ChildCount()) co_return;
        GameObject* slot = board->Child(i);
        // Skipped slots cost no wait, so new cards start flipping at once.
        if (slot->ActiveSelf()) continue;
        ShowCommunityCard(slot, cards[i]);
        co_await WaitSeconds{CardFlipSeconds};
    }
}

void GamePlay::ShowCommunityCard(GameObject* obj, const ::CommunityCards& card) {
    obj->SetActive(true);
    if (Image* image = obj->GetComponent<Image>()) {
        const ::CardsManager* cards = cardsManager.Get();
        // Without a cards manager, or for a card it has no picture for, the sprite name is left
        // empty.
        image->sprite = cards ? cards->GetCard(card.cardType, card.cardNumber).value_or("") : "";
    }
    // The starting angle is set right after the slot is switched on, before the interpolation to
    // zero begins.
    obj->SetLocalEulerAngles(FlippedAway);
    Interpolate::Eulers(obj, FlippedAway, Vector3::Zero(), CardFlipSeconds, true);
}

// Outlines are cleared even if the board is already hidden, so the last showdown's marks do not
// reach the next hand. The slots' own active state is left for CommunityCardHandler to reset.
void GamePlay::HideCommunityCard() {
    GameObject* board = CommunityCards.Get();
    if (!board) return;
    if (board->ActiveSelf()) board->SetActive(false);
    for (size_t i = 0; i < board->ChildCount(); ++i) SetOutline(board->Child(i), false);
}

// Only adds outlines. When HandleWinner calls it for several wins, the marked cards add up until
// HideCommunityCard clears them.
void GamePlay::HeighLightCummunityCards(const std::vector<::CommunityCards>* winnerCards) {
    GameObject* board = CommunityCards.Get();
    if (!winnerCards || !board) return;
    // The smaller of the two counts keeps both the card list and the board's children in range.
    const size_t slots = std::min(communityCards.size(), board->ChildCount());
    for (size_t i = 0; i < slots; ++i) {
        if (std::find(winnerCards->begin(), winnerCards->end(), communityCards[i]) != winnerCards->end()) {
            SetOutline(board->Child(i), true);
        }
    }
}

// Reads: UserId (matched against the seats' room user ids), UserName, WinAmount, WinReason,
// WinningCards, PotNumber.
void GamePlay::HandleWinner(const std::vector<WinnerInFo>& data) {
    if (BettingOptions* controls = BettingOptions::instance) controls->HandleBetOptionsOnGameOver();
    HideRaisePanel();
    // An empty result still closes the betting controls and the raise panel above, but leaves the
    // pots and the cards as they are.
    if (data.empty()) return;
    std::vector<MySeat*> candidates = GetPlayersActiveandNotFolded();
    // A seat may win more than one pot (the main pot and a side pot): each win flies to it.
    std::vector<MySeat*> winners;
    std::string names;
    for (const WinnerInFo& winner : data) {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const MySeat* seat) { return seat->UserID() == winner.UserId; });
        if (found == candidates.end()) {
            Log::Info("GamePlay: winner ", winner.UserName, " has no seat in the hand; skipped");
            continue;
        }
        MySeat* seat = *found;
        names += winner.UserName + " , ";
        seat->ShowWinReason(winner.WinReason);
        const int number = winner.PotNumber;
        GameObject* pot = number >= 0 && static_cast<size_t>(number) < Potvalues.size() ? Potvalues[number].Get()
                                                                                         : nullptr;
        if (pot) {
            seat->PlayWinnerAnnim(winner.WinAmount.ToDouble(), pot, &winner.WinningCards, BootCollectionSpeed);
        } else {
            Log::Warning("GamePlay: pot number ", number, " of ", winner.UserName, "'s win has no marker; no flight");
        }
        WriteInStates(names + "  Won : " + winner.WinAmount.ToString());
        HeighLightCummunityCards(&winner.WinningCards);
        // A seat winning both the main and a side pot is listed once here, though each win has its
        // own flight.
        if (std::find(winners.begin(), winners.end(), seat) == winners.end()) winners.push_back(seat);
    }
    // Runs after all wins are read, so a seat that wins only a later pot is not treated as a
    // loser. The others still in the hand show their cards.
    for (MySeat* seat : candidates) {
        if (std::find(winners.begin(), winners.end(), seat) == winners.end()) seat->ShowCards();
    }
    // The markers are put away only after each win has been given its own, because this also moves
    // them to the main pot's place.
    ClearPotList();
    // The first entry's reason stands for the whole hand; the empty check above guarantees there
    // is one.
    WriteInStates("Win reason: " + data.front().WinReason);
}

std::vector<MySeat*> GamePlay::GetPlayersActiveandNotFolded() const {
    std::vector<MySeat*> candidates;
    for (MySeat* seat : Seats()) {
        // Seats() may hold null entries, so the pointer is tested before the seat is asked
        // anything.
        if (seat && !seat->IsPlayerSpectetor() && !seat->IsplayerFolded()) candidates.push_back(seat);
    }
    return candidates;
}

void GamePlay::ClearPotList() {
    const GameObject* mainPot = PotValuePositions.empty() ? nullptr : PotValuePositions[0].Get();
    for (const Ref<GameObject>& marker : Potvalues) {
        GameObject* pot = marker.Get();
        if (!pot) continue;
        pot->SetActive(false);
        // Moving the hidden markers back lets the next side pot glide out from the main pot.
        // Without a main place they are only hidden.
        if (mainPot) pot->SetPosition(mainPot->Position());
    }
}

void GamePlay::HandleRestart() {
    PotAmount = 0;
    CurrentPotAmount = 0;
    TableInfo.CrrentPot = 0;
    ClearPotList();
    if (GameObject* marker = returnChips.Get()) marker->SetActive(false);
    // Stopped before the board is hidden; a reveal still waiting would otherwise go on switching
    // slots on for the old hand.
    boardRoutine_.Stop();
    HideCommunityCard();
    for (MySeat* seat : ShownSeats()) {
        // A seat without chips disappears from the table, yet it is still reset on the next line.
        if (seat->PlayerAmount() <= 0) seat->gameObject().SetActive(false);
        seat->InitializePlayerSeatOnRestart();
    }
    ClearStates();
    const MySeat* local = LocalSeat();
    const Decimal balance = local ? Decimal::FromDouble(local->PlayerAmount()).value_or(Decimal()) : Decimal();
    // The comparison includes equality: with a big blind of 10, a balance of 10 leaves and 11
    // stays. A missing local seat counts as a balance of zero.
    if (balance <= TableInfo.BigBlind) LeaveRoom();
}

void GamePlay::TournamentOver() {
    ShowMessage(TournamentWonMessage, TournamentMessageSeconds);
    Delayed::Function(Bind(this, &GamePlay::LeaveRoom), TournamentLeaveDelay);
}
