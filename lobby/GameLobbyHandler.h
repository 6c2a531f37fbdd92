#pragma once
// Controller of the "Lobby" screen: the signed-in player's header, the table lists, and the way
// into a table (the table view is a child of the lobby screen that the lobby switches on).
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "media/ImagePickerHost.h"
#include "session/JsonUtils.h"
#include "session/MultiplayerClient.h"
#include "session/PlayerDataModel.h"
#include "ui/LobbyScreen.h"
#include "ui/PopupType.h"

class GameObject;
class BuyInPopUp;
class ChooseGameModeHandler;
class ConfigurePrivateTable;
class PokerHorizontalScrollSnap;
struct Notification;

// The kind of table being entered; it selects the lobby of every room request.
enum class GameType {
    NONE = 0,
    PLAY_NOW_TABLE = 1,
    TEXAS_HOLDEM_TABLE = 2,
    PRIVATE_TABLE = 3,
    SIT_N_GO_TABLE = 4,
    TOURNAMENT_TABLE = 5,
    OMAHA_TABLE = 6,
    RICH_TABLE = 7,
};

class GameLobbyHandler : public Component, public LobbyScreen, public ImagePickerHost {
public:
    static constexpr const char* GetBonusTime = "GetBonusTime";
    static constexpr const char* RedeemBonus = "RedeemBonus";
    static constexpr const char* AddBonusData = "AddBonusData";
    static constexpr const char* SCORE_RECEIVED = "ScoreReceived";
    static constexpr const char* UpdateUserData = "UpdateUserData";
    static constexpr const char* UpdateImage = "UpdateImage";
    static constexpr const char* UpdateImageProfilePic = "UpdateImageProfilePic";
    static constexpr const char* DefaultProfilePicture = "image-resource/common/default_profile_pic";
    static constexpr const char* ServerConnectionFailedMessage = "Connect To Game Server Failed!";
    // How long a request that shows the progress dialog may wait for its answer or its room.
    static constexpr float RequestTimeoutSeconds = 20.f;
    static constexpr const char* NoAnswerMessage = "The game server did not answer. Please try again.";
    // A refused private creation is tried again with a new code this many times.
    static constexpr int PrivateRoomAttempts = 5;
    static constexpr const char* PrivateRoomFailedMessage = "Could not create a private table. Please try again.";

    // The lobby screen now shown, or null.
    static GameLobbyHandler* instance;
    static GameLobbyHandler* Instance() { return instance; }

    Ref<GameObject> statusOBJ;
    Ref<Text> profileStatus;
    Ref<Image> UserProfile;
    Ref<Text> UserName;
    Ref<Text> UserID;
    Ref<GameObject> ShowAlertTableNotExistsPrivateTable;
    Ref<Text> Text_PlayerChips;
    Ref<Text> Cash_PlayerChips;
    Ref<Text> FbSignoutText;
    Ref<Text> NameBox;          // the nickname label
    Ref<GameObject> GameScene;  // the table view
    Ref<Button> Button_Info, Button_Setting, Button_Bonus, Button_BuyChips, Button_FreeChips, Button_VIPClub,
        Button_FBLogin, Button_ProfileImage;
    Ref<GameObject> PanelBottom;
    Ref<Button> Button_PlayNow, Button_HoldemTables, Button_PrivateTable, Button_SitNGo, Button_Omaha, Button_Ok_Alert;
    Ref<GameObject> ChooseGameModePopUp;
    Ref<GameObject> TexasHoldemTables;
    Ref<GameObject> TexasHoldemTablesElement;
    Ref<GameObject> TexasHoldemGameTypeSelection;
    Ref<GameObject> BuyInPopUp;
    Ref<GameObject> TexasHoldemTournament;
    Ref<GameObject> TexasHoldemTournamentElement;
    // The rows' templates: each builds one more row under the list.
    Prefab HoldemRowPrefab;
    Prefab TournamentRowPrefab;
    Ref<GameObject> PrivateTableConfiguration;
    Ref<GameObject> AlertDialog;      // carries an AlertDialogController
    Ref<Image> SettingsProfileImage;  // the settings popup's copy of the player's picture
    Ref<PokerHorizontalScrollSnap> pokerHorizontalScrollSnap;

    GameType Type = GameType::NONE;
    std::string RichLobbyName;
    std::string gameName = "1";
    JsonUtils::PlayNowTableModel _playNowTableModel;
    bool IsReuestdToRejoin = false;
    int NumberOfTryForReconnection = 0;
    int SmallBlind = 0;
    int BigBlind = 0;
    uint8_t MaxPlayer = 0;
    // Refused private creations since the last request from the panel.
    int PrivateRoomRetries = 0;
    // The lists the rows show, as last received.
    std::vector<JsonUtils::HoldemNoLimitTableModel> HoldemTableList;
    std::vector<JsonUtils::Tournaments> TournamentList;

    // Refreshes the header from a player record.
    void SetPlayerData(const PlayerDataModel& record);
    void ShowProfileStatus(const std::string& message, float delay) override;
    void HideProfileStatus();
    void GetUserData();
    void ScoreUpdate(const Object* sender, const std::any& record);
    void UpdateUserprofileData(const Object* sender, const std::any& record);
    void MusicAction(GameObject& button);

    // Connection watch.
    void MyconnectionLost(const std::string& reason);
    void NetAvailable();
    void NetUnAvailable();

    // Table-kind buttons.
    void OnClickPlayNow();
    void OnClickOmaha();
    void OnClickHoldemTables();
    void OnClickSitNGo();
    void OnClickPrivateTable();

    // The back end chose this play-now table: check the player's funds and sit down.
    void JoinPlayNowTable(const JsonUtils::PlayNowTableModel& table);
    void GoToGamePlay();
    void ContinueToGameScene();
    void DisableGameScene();
    void FailCreateOrJoin(const std::vector<std::string>& reasons);
    void JoinOrCreateRoom_2(const std::string& selectedBuyIn, const JsonUtils::HoldemNoLimitTableModel& table);
    void JoinOrCreateRoom(const JsonUtils::Tournaments& table);
    void CreatePrivateRoom(int smallBlind, int bigBlind, uint8_t maxPlayers);
    void JoinPrivateRoom(const std::string& code);
    void FailPrivateRoomCreate(const std::vector<std::string>& reasons);
    void FailToJoinPrivateRoom(const std::vector<std::string>& reasons);
    void ButtonOkAlertPopup();
    void SetLobbyName(const std::string& lobbyName);
    void JoinRoomFailure(const std::vector<std::string>& reasons);
    void OnConnectedToMasterServers();
    void ConnectToGameServer();
    // Sets one player property of the local player.
    static void SetPlayerProperty(const std::string& key, const std::string& value);
    // Switches the table view on or off.
    void ShowGameScene(bool shown);

    void AssignHoldemTableData(std::vector<JsonUtils::HoldemNoLimitTableModel> list);
    void AssignTournamentsInfo(std::vector<JsonUtils::Tournaments> list);
    void ShowHoldemTables();
    void ShowTornament();
    void StartHoldemTableUpdate();
    void StopHoldemTableUpdate();
    void StartTournamentTableUpdate();
    void StopTournamentTableUpdate();
    void HideTournamentTables();
    void SetLobbyScrollUI();

    // LobbyScreen: what the popups and the back key need.
    GameObject* GameSceneObject() override { return GameScene.Get(); }
    bool IsHoldemListShown() override;
    bool IsBuyInPanelShown() override;
    void CancelBuyIn() override;
    void HideHoldemTables() override;
    bool IsPrivateTableFormShown() override;
    void HidePrivateTableForm() override;

    // Starts the progress dialog with its time-out; StopProgress ends both.
    void StartProgress();
    void StopProgress();
    static bool IsProgressShown();

    // Bonus (lobby/GameLobbyHandlerBonus.cpp).
    bool isBonus = false;
    Ref<Text> Text_BonusTimer;
    Ref<GameObject> GetBonusImg;
    Ref<GameObject> BonusOverlay;
    Ref<GameObject> GamePopups;
    void getBonusTime();
    void GetRedeemBonus();
    void GetBonusData(const Object* sender, const std::any& record);
    void GetBonusRedeemData(const Object* sender, const std::any& record);
    void AddBonusCoin(const Object* sender, const std::any& record);
    // Re-bases the bonus countdown from the last user data.
    void BonusData();
    void BonusClick();
    // The countdown: microseconds on the server's clock, advanced locally by each frame's game time.
    enum class BonusState { Unreadable, CountingDown, Due };
    BonusState StartBonusCountdown(const JsonUtils::BonusData& bonus);
    Routine BonusCountdown();
    void ShowBonusDue();
    void HideBonusOverlay();
    int64_t BonusNow = 0;
    int64_t BonusEnd = 0;
    RoutineHandle BonusCountdownRoutine;

    // Profile pictures and avatars (lobby/GameLobbyHandlerProfile.cpp).
    void UpdateAvtarImage(const Object* sender, const std::any& record);
    void UpdateUserImage(const std::string& address) override;
    Image* ProfileImage() override;
    void UpdateUserProfileImage(const Object* sender, const std::any& record);

    // Chip shop (lobby/GameLobbyHandlerShop.cpp).
    void GetPlanList();
    void BuyChipsResponse(const JsonUtils::GetBuyChipsResponse& response);
    // "getplanlist"'s "PlanFor": the platform's store ("Android", "iOs"), or "" for none.
    static std::string PlanFor();

    // The lobby name of the current `Type`.
    std::string SqlLobbyName() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine NetworkCheck(void (GameLobbyHandler::*available)(), void (GameLobbyHandler::*unavailable)());
    Routine CheckConnection();
    Routine GetUserDataRepeat();
    Routine UpdateHoldemTables();
    Routine UpdateTournamentTables();
    Routine ProgressTimeout();
    Routine HideStatusLater(float delay);
    std::optional<RoomOptions> PlayNowRoomOptions() const;
    RoomOptions TableRoomOptions(uint8_t maxPlayers) const;
    // Shows `address`'s picture in the header and the settings popup; the built-in one when it
    // cannot be fetched.
    void ShowProfilePicture(const std::string& address);
    std::string shownPictureAddress_;
    void ShowAlertDialog(const std::string& message, std::function<void()> ok);
    bool IsAlertDialogShown() const;
    void WireButtons();
    void ShowPopup(PopupType type);
    void OnNotification(const Notification& notification);
    static bool HasCashToPlay();
    void CreateNineSeatRoom();
    void RequestPrivateRoom();
    void SendLobbyNameRequest();

    RoutineHandle HoldemTableRoutien;
    RoutineHandle TournamentRoutien;
    RoutineHandle connectionCheck;
    RoutineHandle userDataRoutine;
    RoutineHandle progressTimeout;
    RoutineHandle statusRoutine;
    std::optional<int> buyChipsListener;
};
