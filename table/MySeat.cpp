/*
 * Keeps one seat's data and screen elements in step through seating, dealing, betting, the turn,
 * the win and the chat. The setters store a value and write it to its element when that is wired;
 * the larger calls build on them and on small show and hide helpers. Dealing runs from
 * DistributeCards through a delayed OpenCards to FlipCard, and the hand stays in Cards so that
 * ShowCards and HighlightCards can open it later. A win passes to PlayerWinAnimation, which calls
 * IncrementAmount to raise the balance.
 */
#include "table/MySeat.h"

#include <cmath>

#include "art/AssetPaths.h"
#include "engine/Bind.h"
#include "engine/Decimal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/WebAddress.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "table/ActionTimeController.h"
#include "table/BettingOptions.h"
#include "table/CardsManager.h"
#include "table/GamePlay.h"
#include "table/PlayerWinAnimation.h"
#include "ui/GameSoundManger.h"
#include "ui/ToastMessage.h"
#include "ui/Utilities.h"

namespace {
constexpr Color Opaque{1.f, 1.f, 1.f, 1.f};
// Differs from Opaque in alpha alone: 100/255, about 0.39.
constexpr Color Dull{1.f, 1.f, 1.f, MySeat::DullAlpha};
// Turned 90 degrees about the y axis a card stands edge-on, so its new face comes into view as the
// flip runs to zero.
constexpr Vector3 FlipStart{0.f, 90.f, 0.f};
constexpr float FlipStartScale = 0.8f;
// Equal to MySeat::FlipSeconds (both 0.5), so the settling turn in OpenCards begins when the flips
// are due to end. Change the two together.
constexpr float SettleDelaySeconds = 0.5f;
constexpr float SettleSeconds = 0.2f;
constexpr float CollectedChipScale = 0.5f;

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* target = object.Get()) target->SetActive(shown);
}

// Reads the object's own flag, not its parents', so a ring switched on inside a hidden seat counts
// as shown.
bool Shown(const Ref<GameObject>& object) { return object && object->ActiveSelf(); }

// Prefers the table's shared manager; without one it climbs to the topmost parent and searches
// down from there. The result can be null, which CardSprites checks.
const CardsManager* FindCardsManager(const GameObject& seat) {
    if (GamePlay::instance && GamePlay::instance->cardsManager) return GamePlay::instance->cardsManager.Get();
    const GameObject* root = &seat;
    while (root->Parent()) root = root->Parent();
    return root->GetComponentInChildren<CardsManager>(true);
}
}  // namespace

void MySeat::SetPlayerName(const std::string& value) {
    playerName = value;
    if (Text* text = PlayerName_Text.Get()) text->text = value;
}

void MySeat::SetPlayerAmount(double value) {
    // The conversion doubles as the validity test: when it fails, both the field and the label
    // keep the last good balance.
    const std::optional<Decimal> amount = Decimal::FromDouble(value);
    if (!amount) {
        Log::Warning("seat ", seatNumber, ": balance ", value, " is no amount; kept ", playerAmount);
        return;
    }
    playerAmount = value;
    if (Text* text = PlayerAmount_Text.Get()) text->text = Utilities::FormatAmount(*amount);
}

void MySeat::SetPlayerImg(const std::string& value) {
    playerImg = value;
    if (Image* picture = PlayerProfilePic.Get()) picture->sprite = value;
}

void MySeat::SetActionTimeLayerIsActive(bool active) {
    Show(PlayerTurndUI, active);
    if (!PlayerTurndUI) return;
    if (auto* timer = PlayerTurndUI->GetComponent<ActionTimeController>()) timer->IsActiveTimer = active;
}

// A bad balance is refused before the first field changes; otherwise SetPlayerAmount would keep
// the former player's balance under the new player's name.
void MySeat::InitializePlayerSeat(int32_t actorNr, bool isCardVisible, const std::string& name, double amount,
                                  int32_t seatNumber, const std::string& playerStatus,
                                  const std::string& PlayerProfileURL, const std::string& playerType,
                                  const std::string& userID, const std::string& dbID) {
    if (!Decimal::FromDouble(amount)) {
        Log::Warning("seat ", seatNumber, ": player ", userID, " not seated, balance ", amount, " is no amount");
        return;
    }
    this->seatNumber = seatNumber;
    PlayerSeatNo = seatNumber;
    this->userID = userID;
    this->dbID = dbID;
    this->actorNr = actorNr;
    // Must come before the status branch below, because MakePlayerDull has to have the last word
    // for an inactive player.
    UndoDull();
    SetPlayerName(name);
    SetPlayerAmount(amount);
    // A new player starts from the default picture, never the one of whoever sat here before.
    SetPlayerImg(AssetPaths::DefaultProfilePicture);
    if (!PlayerProfileURL.empty()) DownloadPicture(PlayerProfileURL);
    Show(PlaceBetUI, false);
    HideBootToken();
    SetActionTimeLayerIsActive(false);
    HideTimer();
    HideOpenCards();
    Show(DealerUI, playerType == DealerType);
    HideWinToken();
    if (playerStatus != InActiveStatus) {
        isPlayerSpectetor = false;
        Show(PlayerDownCards, isCardVisible);
    } else {
        HideDownCards();
        isPlayerSpectetor = true;
        MakePlayerDull();
    }
    this->playerStatus = playerStatus;
}

// A bad balance drops the whole update, so the user ID and dealer button do not change without it.
void MySeat::UpdatePlayerInfo(const std::string& userID, double amount, const std::string& isPlayerDealer) {
    if (!Decimal::FromDouble(amount)) {
        Log::Warning("seat ", seatNumber, ": update of ", userID, " ignored, balance ", amount, " is no amount");
        return;
    }
    SetPlayerAmount(amount);
    this->userID = userID;
    Show(DealerUI, isPlayerDealer == DealerType);
}

// Clears the flags and elements of the last hand; the player's name, IDs, balance and picture
// stay.
void MySeat::InitializePlayerSeatOnRestart() {
    UndoDull();
    isPlayerFolded = false;
    isPlayerSpectetor = false;
    HideDownCards();
    Show(PlaceBetUI, false);
    HideBootToken();
    SetActionTimeLayerIsActive(false);
    HideTimer();
    HideOpenCards();
    HideWinToken();
}

void MySeat::MakePlayerDull() {
    if (Image* picture = PlayerProfilePic.Get()) picture->color = Dull;
    GameObject* row = OpenCardsRow();
    // Open cards are dimmed only while their row is shown, so a fold with face-down cards leaves
    // the hidden images at full colour.
    if (!row || !row->ActiveSelf()) return;
    for (const Ref<Image>& card : PlayerOpenCards) {
        if (card && card->gameObject().ActiveSelf()) card->color = Dull;
    }
}

// Unlike MakePlayerDull this ignores visibility, because a card dimmed earlier may have been
// hidden since.
void MySeat::UndoDull() {
    if (Image* picture = PlayerProfilePic.Get()) picture->color = Opaque;
    for (const Ref<Image>& card : PlayerOpenCards) {
        if (card) card->color = Opaque;
    }
}

void MySeat::DistributeCards(GameObject* sourcePoint, float speed, bool isMyCards, const std::vector<Card>& cards) {
    if (cards.size() != 2 && cards.size() != 4) {
        Log::Warning("seat ", seatNumber, ": a hand of ", cards.size(), " cards is not dealt");
        return;
    }
    // Pictures for an own hand are looked up before anything is stored or shown, so a failed
    // lookup leaves the seat as it was. Other players' hands need no pictures yet and stay face
    // down.
    std::optional<std::vector<std::string>> sprites;
    if (isMyCards) {
        sprites = CardSprites(cards);
        if (!sprites) {
            Log::Warning("seat ", seatNumber, ": hand without pictures is not dealt");
            return;
        }
    }
    Cards = cards;
    ShowDownCards(cards.size());
    if (GameObject* downCards = PlayerDownCards.Get()) {
        // Missing points degrade to no movement: without a target the cards go to where they
        // already are, and without a source they start at the target.
        const Vector3 target = CardsTargetPoint ? CardsTargetPoint->Position() : downCards->Position();
        const Vector3 from = sourcePoint ? sourcePoint->Position() : target;
        PosAnim.emplace(downCards, from, target, speed, false);
    }
    // Despite its name, speed is a duration in seconds, shared by the flight and both delays. With
    // 0.4 the cards fly for 0.4 s, then the boot token goes and an own hand opens.
    Delayed::Function(Bind(this, &MySeat::HideBootToken), speed);
    if (sprites) Delayed::Function(Bind(this, &MySeat::OpenCards), std::move(*sprites), speed);
}

void MySeat::OpenCards(const std::vector<std::string>& sprites) {
    HideDownCards();
    if (GameObject* row = OpenCardsRow()) row->SetActive(true);
    if (sprites.size() > PlayerOpenCards.size()) {
        Log::Warning("seat ", seatNumber, ": ", sprites.size(), " cards for ", PlayerOpenCards.size(), " places");
    }
    for (size_t i = 0; i < sprites.size() && i < PlayerOpenCards.size(); ++i) {
        FlipCard(i, sprites[i]);
        if (Image* card = PlayerOpenCards[i].Get()) {
            if (auto* outline = card->gameObject().GetComponent<Outline>()) outline->SetEnabled(false);
        }
    }
    // A turn from zero to zero moves nothing new; it brings the first two cards to the upright
    // angle for 0.2 s once their flips are due to be over.
    Delayed::Function(Bind(this, [this] {
        for (size_t i = 0; i < 2 && i < PlayerOpenCards.size(); ++i) {
            if (Image* card = PlayerOpenCards[i].Get()) {
                RotationAnim.emplace(&card->gameObject(), Vector3::Zero(), Vector3::Zero(), SettleSeconds, true);
            }
        }
    }), SettleDelaySeconds);
}

void MySeat::ShowCards() {
    // Looked up before the face-down cards are hidden, so a missing picture leaves them on the
    // table.
    const std::optional<std::vector<std::string>> sprites = CardSprites(Cards);
    if (!sprites) {
        Log::Warning("seat ", seatNumber, ": cards without pictures are not shown");
        return;
    }
    HideDownCards();
    if (GameObject* row = OpenCardsRow()) row->SetActive(true);
    SwitchOutlinesOff();
    for (size_t i = 0; i < sprites->size() && i < PlayerOpenCards.size(); ++i) FlipCard(i, (*sprites)[i]);
}

// The index is not checked here; the loops in OpenCards and ShowCards keep it below
// PlayerOpenCards.size(), and a new caller must do the same.
void MySeat::FlipCard(size_t index, const std::string& sprite) {
    Image* card = PlayerOpenCards[index].Get();
    if (!card) return;
    GameObject& object = card->gameObject();
    object.SetActive(true);
    card->sprite = sprite;
    // Set at once rather than left to the tween, so the new face is not seen flat before the flip
    // begins.
    object.SetLocalEulerAngles(FlipStart);
    RotationAnim.emplace(&object, FlipStart, Vector3::Zero(), FlipSeconds, true, &AnimationCrv);
    ScaleAnim.emplace(&object, Vector3::One() * FlipStartScale, Vector3::One(), FlipSeconds, &AnimationCrv);
}

void MySeat::PlacedBet(const std::string& betTypeSprite, const std::string& amt, float, bool showBlind) {
    // Parsed before anything changes, so an unreadable bet leaves the chip, the balance and
    // holdBlind alone.
    const std::optional<Decimal> amount = Decimal::ParseLoose(amt);
    if (!amount) {
        Log::Warning("seat ", seatNumber, ": bet \"", amt, "\" is no amount; not shown");
        return;
    }
    holdBlind = showBlind;
    // An earlier collection may still be moving, shrinking or waiting to hide this chip. Without
    // these three stops it would carry the new bet off and hide it.
    if (hideChip_) hideChip_->CancelAction();
    if (chipFlight_) chipFlight_->Stop();
    if (chipShrink_) chipShrink_->Stop();
    if (GameObject* chip = PlaceBetUI.Get()) {
        chip->SetActive(true);
        chip->SetLocalScale(Vector3::One());
        if (PreBetPosition) chip->SetPosition(PreBetPosition->Position());
    }
    if (Image* kind = PlaceBetTypeImg.Get()) {
        kind->sprite = betTypeSprite;
        kind->gameObject().SetActive(!betTypeSprite.empty());
    }
    Text* label = BetAmountText();
    if (*amount > Decimal(0)) {
        if (label) label->text = Utilities::FormatAmount(*amount);
        const double left = playerAmount - amount->ToDouble();
        // From a balance of 500, a bet of 120 leaves 380. A bet of 600 would give -100, so the
        // balance stays at 500 while the chip shows 600.
        if (left >= 0) SetPlayerAmount(left);
    } else if (label) {
        label->text.clear();
    }
}

void MySeat::CollectBetAmount(const std::string& finalBalImg, float speed, GameObject* targetPos) {
    GameObject* chip = PlaceBetUI.Get();
    if (!chip) return;
    chip->SetActive(true);
    chip->SetLocalScale(Vector3::One());
    // A blind is put back at full size but neither flies nor hides. PlacedBet sets this flag anew
    // with each accepted bet.
    if (holdBlind) return;
    if (Image* kind = PlaceBetTypeImg.Get()) {
        kind->sprite = finalBalImg;
        kind->gameObject().SetActive(true);
    }
    if (Text* label = BetAmountText()) label->text.clear();
    const Vector3 from = PreBetPosition ? PreBetPosition->Position() : chip->Position();
    // With no pot the flight starts and ends at the same point, yet the chip still shrinks to half
    // size and is hidden after the same time.
    const Vector3 to = targetPos ? targetPos->Position() : from;
    if (!targetPos) Log::Warning("seat ", seatNumber, ": bets collected to no pot; the chip stays in place");
    chipFlight_.emplace(chip, from, to, speed, false);
    chipShrink_.emplace(chip, Vector3::One(), Vector3::One() * CollectedChipScale, speed);
    // The handle is kept so that PlacedBet can cancel the hiding when a new bet arrives first.
    hideChip_ = Delayed::Function(Bind(this, [this] { Show(PlaceBetUI, false); }), speed);
}

void MySeat::PlayerFold() {
    Show(PlaceBetUI, false);
    isPlayerFolded = true;
    HideDownCards();
    StopTurnAnnimation();
    MakePlayerDull();
}

void MySeat::PlayTurnAnnimation(bool, int32_t elepsedTime) {
    Show(TimerObj, true);
    TimeDuration = TurnSeconds;
    SetActionTimeLayerIsActive(true);
    auto* timer = PlayerTurndUI ? PlayerTurndUI->GetComponent<ActionTimeController>() : nullptr;
    if (!timer) {
        Log::Warning("seat ", seatNumber, ": turn ring has no timer");
        return;
    }
    // With 5 seconds used, the timer gets 22 as the whole turn and 5 as the part already gone. A
    // negative value counts as 0, a full turn.
    timer->OnStartActionTime([] {}, Bind(this, &MySeat::StopTurnAnnimation), TimeDuration,
                             static_cast<float>(elepsedTime < 0 ? 0 : elepsedTime));
}

// Reaches beyond this seat: the betting options and turn sounds belong to the table, so stopping
// one seat's turn ends them for all. PlayerFold and ShowWinReason come through here too.
void MySeat::StopTurnAnnimation() {
    SetActionTimeLayerIsActive(false);
    if (BettingOptions::instance) BettingOptions::instance->HideBothBet_PreBet_Options();
    if (GameSoundManger* sound = GameSoundManger::Instance()) sound->StopTurnSound();
    if (GamePlay::instance) Show(GamePlay::instance->TimerSound, false);
    HideTimer();
}

void MySeat::HideTimer() {
    // The methods of this class switch the ring off before calling HideTimer; in the other order
    // this return would leave the count-down on screen.
    if (Shown(PlayerTurndUI)) return;
    Show(TimerObj, false);
    if (!PlayerTurndUI) return;
    if (auto* timer = PlayerTurndUI->GetComponent<ActionTimeController>()) {
        if (Text* text = timer->TimerText.Get()) text->text.clear();
    }
}

void MySeat::ShowWinReason(const std::string& reason) {
    StopTurnAnnimation();
    if (ToastMessage* toast = MessageToast.Get()) toast->ShowToast(reason, WinReasonSeconds);
}

// The balance does not change here. PlayerWinAnimation raises it through IncrementAmount at the
// end of its show, while the cards are highlighted straight away.
void MySeat::PlayWinnerAnnim(double winAmount, GameObject* sourcePoint,
                             const std::vector<CommunityCards>* winnerCards, float speed) {
    if (PlayerWinAnimation* animation = WinAnimation()) {
        animation->PlayAnimation(winAmount, sourcePoint, BetSourcePoint.Get(), speed);
    } else {
        Log::Warning("seat ", seatNumber, ": no win animation; the balance stays");
    }
    HighlightCards(winnerCards);
}

void MySeat::HighlightCards(const std::vector<CommunityCards>* winnerCards) {
    SwitchOutlinesOff();
    // OpenCards switches off the outlines of the cards it opens, so the winning ones must be lit
    // afterwards. The call above covers the case where no pictures are found and OpenCards is
    // skipped.
    if (const auto sprites = CardSprites(Cards)) OpenCards(*sprites);
    if (!winnerCards) return;
    for (const CommunityCards& winning : *winnerCards) {
        for (size_t i = 0; i < Cards.size() && i < PlayerOpenCards.size(); ++i) {
            // Number and type must both agree; listed cards outside this hand match nothing.
            // Position i in Cards is also place i in PlayerOpenCards.
            if (Cards[i].cardNumber != winning.cardNumber || Cards[i].cardType != winning.cardType) continue;
            if (Image* card = PlayerOpenCards[i].Get()) {
                if (auto* outline = card->gameObject().GetComponent<Outline>()) outline->SetEnabled(true);
            }
        }
    }
}

void MySeat::IncrementAmount(double winAmount) {
    if (!std::isfinite(winAmount)) {
        Log::Warning("seat ", seatNumber, ": won amount ", winAmount, " is no amount");
        return;
    }
    // A second win while the first still counts up continues from the first one's target.
    const double base = CountUp.IsRunning() ? countUpTarget_ : playerAmount;
    // Stopped only after the base is read, because IsRunning chooses between the old target and
    // the current balance.
    CountUp.Stop();
    const double target = base + winAmount;
    // Measured from the current balance, so what the stopped count still owed is included. With
    // 120 shown, 160 due and 30 more won, the target is 190 and the step ceil(70/12) = 6.
    const double step = std::ceil((target - playerAmount) / CountUpSteps);
    countUpTarget_ = target;
    CountUp = StartCoroutine(CountUpBalance(target, step));
}

// Steps may pass the target, which is then set exactly: from 120 in steps of 6, the twelfth gives
// 192 and the next pass sets 190. A win of zero ends on the first pass.
Routine MySeat::CountUpBalance(double target, double step) {
    for (;;) {
        if (playerAmount >= target) {
            SetPlayerAmount(target);
            co_return;
        }
        SetPlayerAmount(playerAmount + step);
        co_await WaitSeconds{CountUpStepSeconds};
    }
}

// The player's data stay in the fields. No method here switches the seat object on again, so that
// is up to whoever reuses the seat.
void MySeat::DisablePlayer() {
    HideBootToken();
    HideDownCards();
    gameObject().SetActive(false);
    SetActionTimeLayerIsActive(false);
    HideTimer();
}

void MySeat::ShowChatMessage(const std::string& message) {
    // Without this, a message sent 1.5 s after another would vanish after 0.5 s, when the first
    // one's 2 s ran out.
    if (hideChat_) hideChat_->CancelAction();
    Show(Message, true);
    if (Text* text = Msg_Text.Get()) text->text = message;
    hideChat_ = Delayed::Function(Bind(this, &MySeat::HideChatMessage), BubbleSeconds);
}

void MySeat::HideChatMessage() { Show(Message, false); }

void MySeat::ShowEmojies(int32_t imojiNumb) {
    if (imojiNumb < 0) {
        Log::Warning("seat ", seatNumber, ": no emoji number ", imojiNumb);
        return;
    }
    if (hideEmoji_) hideEmoji_->CancelAction();
    if (Image* emoji = Emoji.Get()) {
        // Emoji numbers count from 0 and the pictures from 1, so 0 asks for picture 1. Widening
        // first keeps the largest int32_t from overflowing.
        emoji->sprite = AssetPaths::Emoji(static_cast<int64_t>(imojiNumb) + 1);
        emoji->gameObject().SetActive(true);
    }
    hideEmoji_ = Delayed::Function(Bind(this, &MySeat::HideSmileyMessage), BubbleSeconds);
}

void MySeat::HideSmileyMessage() {
    if (Image* emoji = Emoji.Get()) emoji->gameObject().SetActive(false);
}

Text* MySeat::BetAmountText() const {
    return PlaceBetUI ? PlaceBetUI->GetComponentInChildren<Text>(true) : nullptr;
}

PlayerWinAnimation* MySeat::WinAnimation() const { return gameObject().GetComponentInChildren<PlayerWinAnimation>(true); }

// The cards share one parent, so the first wired card is enough to find it. Null when none is
// wired.
GameObject* MySeat::OpenCardsRow() const {
    for (const Ref<Image>& card : PlayerOpenCards) {
        if (card) return card->gameObject().Parent();
    }
    return nullptr;
}

void MySeat::HideOpenCards() {
    if (GameObject* row = OpenCardsRow()) row->SetActive(false);
    for (const Ref<Image>& card : PlayerOpenCards) {
        if (card) card->gameObject().SetActive(false);
    }
}

void MySeat::HideDownCards() { Show(PlayerDownCards, false); }

void MySeat::ShowDownCards(size_t cardCount) {
    GameObject* downCards = PlayerDownCards.Get();
    if (!downCards) return;
    downCards->SetActive(true);
    // The first two children are on for either hand size; the rest are switched off again when a
    // two-card hand follows a four-card one.
    for (size_t i = 0; i < downCards->ChildCount(); ++i) downCards->Child(i)->SetActive(i < 2 || cardCount == 4);
}

void MySeat::SwitchOutlinesOff() {
    for (const Ref<Image>& card : PlayerOpenCards) {
        if (!card) continue;
        if (auto* outline = card->gameObject().GetComponent<Outline>()) outline->SetEnabled(false);
    }
}

void MySeat::HideWinToken() {
    if (PlayerWinAnimation* animation = WinAnimation()) Show(animation->CollectWinAmt, false);
}

void MySeat::HideBootToken() { Show(BootAmountObj, false); }

// All or nothing: one card without a picture voids the whole list, so a hand is not shown in part.
// An empty hand gives an empty list, not none.
std::optional<std::vector<std::string>> MySeat::CardSprites(const std::vector<Card>& cards) const {
    const CardsManager* pictures = FindCardsManager(gameObject());
    if (!pictures) {
        Log::Warning("seat ", seatNumber, ": no card pictures at this table");
        return std::nullopt;
    }
    std::vector<std::string> sprites;
    sprites.reserve(cards.size());
    for (const Card& card : cards) {
        std::optional<std::string> sprite = pictures->GetCard(card.cardType, card.cardNumber);
        if (!sprite) return std::nullopt;
        sprites.push_back(std::move(*sprite));
    }
    return sprites;
}

void MySeat::DownloadPicture(const std::string& address) {
    // Ends a load still waiting on an earlier address, so its late result cannot replace the newer
    // picture.
    pictureLoad_.Stop();
    // A picture address comes from another player's profile.
    if (!WebAddress::IsWebAddress(address)) {
        Log::Warning("seat ", seatNumber, ": picture address is not a web address; the picture stays");
        return;
    }
    if (!PictureDownloader) {
        Log::Debug("seat ", seatNumber, ": no picture downloader; the picture stays");
        return;
    }
    // The seat must already be active when InitializePlayerSeat runs, or the picture is not
    // fetched and the default stays.
    if (!gameObject().ActiveInHierarchy()) return;
    pictureLoad_ = StartCoroutine(LoadPicture(address));
}

// The address is taken by value because the routine outlives the call that started it.
Routine MySeat::LoadPicture(std::string address) {
    // The answer may come after the seat has gone; only this routine reads it.
    auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
    // The callback holds the shared answer and not the seat. The outer optional says whether a
    // reply came, the inner one whether it brought a sprite.
    PictureDownloader(address, [answer](std::optional<std::string> sprite) { *answer = std::move(sprite); });
    while (!answer->has_value()) co_await NextFrame{};
    if (const std::optional<std::string>& sprite = **answer) SetPlayerImg(*sprite);
    else Log::Info("seat ", seatNumber, ": picture download gave no texture; the picture stays");
}
