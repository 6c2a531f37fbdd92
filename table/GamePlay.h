#pragma once
// The table controller: receives every table event, keeps the table's state and drives the seat
// views, the board, the pots and the betting controls. Its member functions are spread over
// GamePlayDispatch.cpp (activation, dispatch, set-up, seating), GamePlayHand.cpp (blinds, deal,
// turns, bets, hand history), GamePlayPot.cpp (pots, board, showdown, restart),
// GamePlayConnection.cpp (background, resume, lost connections, leaving) and GamePlayChat.cpp
// (chat and emoji).
//
// Inside this class the members `TableInfo` and `CommunityCards`, and the operations
// `TurnHandler` and `ResumePlayer`, hide the records of the same names: the records are written
// `::TableInfo`, `::CommunityCards`, `::TurnHandler` and `::ResumePlayer` here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Decimal.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/audio/AudioSource.h"
#include "engine/json/JsonValue.h"
#include "net/TableEventRecords.h"
#include "session/MultiplayerClient.h"
#include "session/PlayerDataModel.h"
#include "ui/GameSoundManger.h"

class Button;
class CardsManager;
class GameObject;
class MySeat;
class TableEvent;

class GamePlay : public Component {
public:
    static constexpr const char* SearchingForPlayers = "Searching for players...";
    static constexpr const char* ExitQuestion = "Are you sure you want to exit this Game Play?";
    static constexpr const char* LowFundMessage = "You don't have sufficient amount to play on this table!";
    static constexpr const char* HighFundMessage = "Your game winning amount has exceeded 21 crores!";
    static constexpr const char* TournamentWonMessage = "Congratulations ! You have won the tournament .";
    // The seated amount of a player alone at the table never exceeds this.
    static constexpr int64_t MaxSinglePlayerAmount = 10'000'000;
    // Seconds into the local player's turn at which the warning sound starts.
    static constexpr float TurnWarningSeconds = 15.f;

    // Fields, in the table controller's order. Screen elements are wired by the table view.
    ::TableInfo TableInfo;
    // The controller that became active last; empty once it is destroyed.
    static inline GamePlay* instance = nullptr;
    Ref<AudioSource> SoundPlayerEntry;
    Ref<AudioSource> SoundPlayerFold;
    Ref<AudioSource> SoundCommunityCards;
    Ref<AudioSource> SoundCardDistribution;
    Ref<AudioSource> SoundBet;
    Ref<AudioSource> SoundChipCollection;
    Ref<AudioSource> SoundWin;
    Ref<AudioSource> SoundTimer;
    // Children in order are the seat slots 0 to 4 (or 0 to 8), each carrying a MySeat.
    Ref<GameObject> FivePlayerContainer;
    Ref<GameObject> NinePlayerContainer;
    Ref<GameObject> playerContainer;  // the layout in use
    Ref<GameObject> Loader;
    Decimal PotAmount;
    Decimal CurrentPotAmount;
    Ref<GameObject> DealerActionPoint;  // where dealt cards and returned chips start from
    Ref<GameObject> CommunityCards;     // the board: five card slots, each with an Outline
    Ref<GameObject> returnChips;        // first child holds the text
    std::string CallImg;
    std::string CheckImg;
    std::string BetImg;
    std::string AllInImg;
    std::string RaiseImg;
    std::string ChipImg;
    std::string SmallBlind;
    std::string BigBlind;
    Ref<GameObject> MessageToast;  // carries a ToastMessage
    Ref<GameObject> ChatPopUp;
    Ref<GameObject> ShareCode;  // first child holds the text
    Ref<GameObject> States;     // carries a StatePopUp
    Ref<Button> ButtonBack;
    std::vector<Ref<GameObject>> PotValuePositions;  // index 0 is the main pot's resting place
    std::vector<Ref<GameObject>> Potvalues;          // index = PotNumber; each has a PotValueTextContainer
    float BootCollectionSpeed = 0.6f;
    bool isExist = true;
    Ref<GameObject> TimerSound;
    PlayerDataModel MyPlayerData;
    bool IsCardsDistributed = false;
    std::vector<::CommunityCards> communityCards;
    bool IgnorResposes = true;
    bool IsTournamentOver = false;
    std::function<void()> myDelegate;
    std::vector<ChatMessageModel> chatmessga;
    bool isPlayerHighFund = false;
    bool IsPlayerLowFund = false;
    std::string StatesString;
    // The table view's card pictures.
    Ref<::CardsManager> cardsManager;

    // Activation and dispatch (GamePlayDispatch.cpp).
    void ServerResponse(uint8_t Responsecode, const JsonValue& data, int senderID);
    void GoToLobby();
    // Seat views shown in the layout in use.
    int PlayersInLocalRoom() const;
    void SetSinglePlayer();
    void PlacePlayers(const std::vector<PlayerInfo>& players);
    void EnableSeat(int slot, int actorNr, const std::string& userName, int seatNumber, const std::string& userId,
                    double amount, bool isCardVisible, const std::string& dbUserId, const std::string& profilePicUrl,
                    const std::string& playerType, const std::string& playerState);
    void WaitMsg();
    void TournamentWaitMsg();

    // The seat views of the layout in use, in slot order (null where a slot lacks a MySeat).
    std::vector<MySeat*> Seats() const;
    // Seat slots of the layout in use: 5 or 9 (0 before any layout is chosen).
    int SlotCount() const;
    MySeat* SeatAt(int slot) const;
    MySeat* LocalSeat() const { return SeatAt(0); }

    // Hand flow (GamePlayHand.cpp).
    void BootDetection(const std::vector<BootDetectionInfo>& data);
    void CardsDistribute(const std::vector<PlayerCards>& data);
    void TurnHandler(const ::TurnHandler& _TurnHandler, int elepsedTime);
    void Delay();
    // Raises event 8 for the local seat; called by the betting controls.
    void PlaceBet(const std::string& bettingAmount, const std::string& bettingType);
    void BetPlaced(const BetModel& data);
    void HandlePlayerFold(const BetModel& data);
    // The bet-kind picture of a bet type, or the empty sprite.
    std::string GetBetSprite(const std::string& betType) const;
    // Appends a line break and `entry` to the hand history and refreshes the history panel.
    void WriteInStates(const std::string& entry);
    void ClearStates();

    // Pot, board and showdown (GamePlayPot.cpp).
    void CollectBetAmount();
    void UpdatePotAmount(const Decimal& potAmount);
    void ShowPotValues(const std::vector<PotAmountCollection>& dataList);
    Routine ShowReturnChipsAnimation(ReturnChipsModel returnChipsModel);
    void CommunityCardHandler(const std::vector<::CommunityCards>& _communityCards);
    void ShowCommunityCard(GameObject* obj, const ::CommunityCards& card);
    void HideCommunityCard();
    // Null means no list: nothing is highlighted.
    void HeighLightCummunityCards(const std::vector<::CommunityCards>* winnerCards);
    void HandleWinner(const std::vector<WinnerInFo>& data);
    std::vector<MySeat*> GetPlayersActiveandNotFolded() const;
    void ClearPotList();
    void HandleRestart();
    void TournamentOver();

    // Background, connection and leaving (GamePlayConnection.cpp).
    // The platform's pause handler: true when going to the background, false on return.
    void OnApplicationPause(bool pauseStatus) override;
    void SendBackgroundEvent(bool IsBackground);
    void ResumePlayer(const ::ResumePlayer& data);
    void MyconnectionLost(const std::string& reason);
    void DisConnectedFromQuorix();
    void CheckForRejoin();
    void OtherPlayerconnectionLost(const RoomPlayer& player);
    void LeaveRoom();
    void AlReadyPlayingLeave();
    void OnLeaveMyRoomSuccess();
    void OnLeaveMyRoomSuccessAlReadyPlaying();
    void OnLeaveMyRoomFailure();
    void OnLeaveMyRoomProcessComplete();
    void LoadLobby();

    // Chat and emoji (GamePlayChat.cpp).
    void OpenChatPopUp();
    void OpenSmilesPopUp();
    void SendMessageToServer(const std::string& message);
    void SendChatResopnse(const std::string& message);
    void SendSmilesToServer(int32_t smileNumber);
    // The failure handler of the three chat sends: a refused send is dropped.
    void FailedSendedRequest(const JsonValue& Info);
    void HandleMessage(const JsonValue& data);
    void HandleSmiley(const JsonValue& data);
    // Event 24: keeps the ready-made messages in `chatmessga` and tells `myDelegate`.
    void HandleChatList(const JsonValue& data);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    // LeaveMyRoom with `onSuccess` as the success step and the usual failure and completion steps.
    void LeaveRoomThen(void (GamePlay::*onSuccess)());
    // Handlers of the decoded events; the chat ones read their own content.
    void Dispatch(const TableEvent& event);
    void SetUpTable(const ::TableInfo& tableInfo);
    void FreeSeat(const LeavePlayer& leavePlayer);
    void ChooseLayout();
    // The local record as published in the "profile" property, when it reads.
    void ReadMyPlayerData();
    void ShowMessage(const std::string& message, float seconds);
    void HideMessage();
    void ShowLoader(bool shown);
    void PlayTableSound(void (GameSoundManger::*play)());
    // Closes the amount chooser when it is on screen.
    void HideRaisePanel();
    // The shown seat views of the layout in use, in slot order.
    std::vector<MySeat*> ShownSeats() const;
    Routine RevealBoard(std::vector<::CommunityCards> cards);
    void RaiseEvent(uint8_t code, const JsonValue& content);

    TableSounds tableSounds_;
    // The local player's seat number from the last seating list that named the local player.
    std::optional<int32_t> localSeatNumber_;
    int backListener_ = 0;
    RoutineHandle boardRoutine_;
};
