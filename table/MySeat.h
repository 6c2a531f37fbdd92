#pragma once
// One seat at the table: the player's name, balance, picture, dealer button, face-down and
// face-up cards, bet chip, turn ring, chat bubble, emoji and message line. Driven by the table
// controller; a seat never talks to the network.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "net/Card.h"
#include "ui/Delayed.h"
#include "ui/Interpolate.h"

class GameObject;
class Image;
class Text;
class ToastMessage;
class PlayerWinAnimation;

class MySeat : public Component {
public:
    static constexpr const char* InActiveStatus = "InActive";
    static constexpr const char* DealerType = "D";
    static constexpr float TurnSeconds = 22.f;
    static constexpr float DullAlpha = 100.f / 255.f;
    static constexpr float BubbleSeconds = 2.f;
    static constexpr float WinReasonSeconds = 2.f;
    static constexpr float FlipSeconds = 0.5f;
    static constexpr float CountUpStepSeconds = 0.002f;
    static constexpr int CountUpSteps = 12;

    // Fetches a picture address with an HTTP GET and calls `done` with the sprite path of the
    // texture that arrived, or none. Set by the platform's picture service; while it is empty a
    // seat's picture stays as it is.
    using PictureFetch =
        std::function<void(const std::string& address, std::function<void(std::optional<std::string>)> done)>;
    static inline PictureFetch PictureDownloader;

    // Player data, in order.
    std::string playerName;
    double playerAmount = 0;
    std::string userID;  // matches the UserId fields of table events
    std::string dbID;    // account id: sender and target of chat and bets
    std::string playerStatus;
    std::string playerImg;  // sprite of the picture
    int32_t seatNumber = 0;
    int32_t actorNr = 0;
    bool isPlayerFolded = false;
    bool isPlayerSpectetor = false;
    std::vector<Card> Cards;
    int32_t PlayerSeatNo = 0;
    bool holdBlind = false;  // the chip is a blind that stays when bets are collected
    float TimeDuration = 0.f;

    // Screen elements, wired by the seat view builder.
    Ref<Text> PlayerName_Text;
    Ref<Text> PlayerAmount_Text;
    Ref<Image> PlayerProfilePic;
    Ref<Text> BootAmount_Text;
    Ref<GameObject> BootSourcePoint;
    Ref<GameObject> BootAmountObj;  // chip token used to fly amounts
    Ref<GameObject> PlayerDownCards;  // four children; the third and fourth only for four-card hands
    std::vector<Ref<Image>> PlayerOpenCards;  // face-up cards, children of one row; each has an Outline
    Ref<GameObject> CardsTargetPoint;
    AnimationCurve AnimationCrv = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    Ref<GameObject> BetSourcePoint;  // where won amounts land
    Ref<GameObject> PreBetPosition;  // where the bet chip rests
    Ref<GameObject> PlaceBetUI;      // the bet chip; its Text child shows the amount
    Ref<Image> PlaceBetTypeImg;
    Ref<GameObject> WinTargetPoint;
    Ref<GameObject> PlayerTurndUI;  // the turn ring: a radial-fill Image with an ActionTimeController
    Ref<GameObject> TimerObj;       // holder of the count-down text
    Ref<GameObject> DealerUI;
    Ref<Image> Emoji;
    Ref<GameObject> Message;  // the chat bubble
    Ref<Text> Msg_Text;
    Ref<ToastMessage> MessageToast;

    // Animation handles; a new tween replaces the handle and leaves the old one running.
    std::optional<Interpolate::Position> PosAnim;
    std::optional<Interpolate::Scale> ScaleAnim;
    std::optional<Interpolate::Eulers> RotationAnim;
    RoutineHandle CountUp;

    // Values.
    const std::string& PlayerName() const { return playerName; }
    double PlayerAmount() const { return playerAmount; }
    const std::string& UserID() const { return userID; }
    const std::string& DbID() const { return dbID; }
    const std::string& PlayerStatus() const { return playerStatus; }
    const std::string& PlayerImg() const { return playerImg; }
    int32_t SeatNumber() const { return seatNumber; }
    int32_t ActorNr() const { return actorNr; }
    bool IsplayerFolded() const { return isPlayerFolded; }
    bool IsPlayerSpectetor() const { return isPlayerSpectetor; }

    void SetPlayerName(const std::string& value);
    void SetPlayerAmount(double value);
    void SetUserID(const std::string& value) { userID = value; }
    void SetDbID(const std::string& value) { dbID = value; }
    void SetPlayerStatus(const std::string& value) { playerStatus = value; }
    void SetPlayerImg(const std::string& value);
    void SetseatNumber(int32_t value) { seatNumber = value; }
    void SetActorNr(int32_t value) { actorNr = value; }
    // Shows or hides the turn ring and switches its timer on or off.
    void SetActionTimeLayerIsActive(bool active);

    void InitializePlayerSeat(int32_t actorNr, bool isCardVisible, const std::string& name, double amount,
                              int32_t seatNumber, const std::string& playerStatus, const std::string& PlayerProfileURL,
                              const std::string& playerType, const std::string& userID, const std::string& dbID);
    void UpdatePlayerInfo(const std::string& userID, double amount, const std::string& isPlayerDealer);
    void InitializePlayerSeatOnRestart();
    void MakePlayerDull();

    void DistributeCards(GameObject* sourcePoint, float speed, bool isMyCards, const std::vector<Card>& cards);
    void OpenCards(const std::vector<std::string>& sprites);
    void ShowCards();

    void PlacedBet(const std::string& betTypeSprite, const std::string& amt, float speed, bool showBlind);
    void CollectBetAmount(const std::string& finalBalImg, float speed, GameObject* targetPos);
    void PlayerFold();

    // `IsMyTurn` has no effect; `elepsedTime` is the whole seconds of the turn already used.
    void PlayTurnAnnimation(bool IsMyTurn, int32_t elepsedTime);
    void StopTurnAnnimation();
    // Hides the count-down holder and clears its text, only while the turn ring is hidden.
    void HideTimer();

    void ShowWinReason(const std::string& reason);
    // Null `winnerCards` means no list: nothing is highlighted.
    void PlayWinnerAnnim(double winAmount, GameObject* sourcePoint, const std::vector<CommunityCards>* winnerCards,
                         float speed);
    void IncrementAmount(double winAmount);

    void DisablePlayer();

    void ShowChatMessage(const std::string& message);
    void HideChatMessage();
    void ShowEmojies(int32_t imojiNumb);
    void HideSmileyMessage();

    // The bet chip's amount text, and the win-animation component inside the seat.
    Text* BetAmountText() const;
    PlayerWinAnimation* WinAnimation() const;

private:
    GameObject* OpenCardsRow() const;
    void HideOpenCards();
    void HideDownCards();
    void ShowDownCards(size_t cardCount);
    void SwitchOutlinesOff();
    void FlipCard(size_t index, const std::string& sprite);
    void UndoDull();
    void HideWinToken();
    void HideBootToken();
    void DownloadPicture(const std::string& address);
    // Card pictures in order; none when a card has no picture.
    std::optional<std::vector<std::string>> CardSprites(const std::vector<Card>& cards) const;
    void HighlightCards(const std::vector<CommunityCards>* winnerCards);
    Routine LoadPicture(std::string address);
    Routine CountUpBalance(double target, double step);

    std::shared_ptr<Delayed::Action<>> hideChat_;
    std::shared_ptr<Delayed::Action<>> hideEmoji_;
    std::shared_ptr<Delayed::Action<>> hideChip_;
    // The chip's own flight, stopped when a new bet shows the chip again.
    std::optional<Interpolate::Position> chipFlight_;
    std::optional<Interpolate::Scale> chipShrink_;
    RoutineHandle pictureLoad_;
    double countUpTarget_ = 0;
};
