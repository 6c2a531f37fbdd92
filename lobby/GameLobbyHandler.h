#pragma once
// Controller of the "Lobby" screen: the signed-in player's header, the table lists, and the way
// into a table (the table view is a child of the lobby screen that the lobby switches on).
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"
#include "session/MultiplayerClient.h"
#include "session/PlayerDataModel.h"

class GameObject;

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

class GameLobbyHandler : public Component {
public:
    // The lobby screen now shown, or null.
    static GameLobbyHandler* instance;
    static GameLobbyHandler* Instance() { return instance; }

    Ref<Text> UserName;
    Ref<Text> UserID;
    Ref<Text> Text_PlayerChips;
    Ref<Text> Cash_PlayerChips;
    Ref<Text> FbSignoutText;
    Ref<Text> NameBox;  // the nickname label
    Ref<GameObject> GameScene;  // the table view
    Ref<GameObject> TexasHoldemTables;
    Ref<GameObject> TexasHoldemGameTypeSelection;
    Ref<GameObject> TexasHoldemTournament;

    GameType Type = GameType::NONE;
    std::string RichLobbyName;
    std::string gameName = "1";
    JsonUtils::PlayNowTableModel _playNowTableModel;
    // The lists the rows show, as last received.
    std::vector<JsonUtils::HoldemNoLimitTableModel> HoldemTableList;
    std::vector<JsonUtils::Tournaments> TournamentList;

    // Refreshes the header from a player record.
    void SetPlayerData(const PlayerDataModel& record);

    // The back end chose this play-now table: check the player's funds and sit down.
    void JoinPlayNowTable(const JsonUtils::PlayNowTableModel& table);
    void GoToGamePlay();
    void ContinueToGameScene();
    void DisableGameScene();
    void FailCreateOrJoin(const std::vector<std::string>& reasons);

    void AssignHoldemTableData(std::vector<JsonUtils::HoldemNoLimitTableModel> list);
    void AssignTournamentsInfo(std::vector<JsonUtils::Tournaments> list);
    void StartHoldemTableUpdate();
    void StopHoldemTableUpdate();
    void StartTournamentTableUpdate();
    void StopTournamentTableUpdate();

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
    void UpdateUserImage(const std::string& address);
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
    void OnDestroy() override;

private:
    Routine NetworkCheck(void (GameLobbyHandler::*available)(), void (GameLobbyHandler::*unavailable)());
    Routine UpdateHoldemTables();
    Routine UpdateTournamentTables();
    std::optional<RoomOptions> PlayNowRoomOptions() const;
    static bool IsProgressShown();
    static void StartProgress();
    static void StopProgress();

    RoutineHandle HoldemTableRoutien;
    RoutineHandle TournamentRoutien;
};
