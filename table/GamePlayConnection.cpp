// Background and return, resume, lost connections and leaving the table.
#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "settings/Constants.h"
#include "session/GameNetworkManager.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/OutgoingTableEvents.h"
#include "ui/Delayed.h"
#include "ui/GamePopup.h"

namespace {
constexpr float SitnGoWaitDelay = 3.f;
constexpr float SearchingWaitDelay = 10.f;
constexpr float LobbyLoadDelay = 1.f;
constexpr float AlreadyPlayingLobbyLoadDelay = 2.f;
}  // namespace

void GamePlay::OnApplicationPause(bool pauseStatus) {
    SendBackgroundEvent(pauseStatus);
    ShowLoader(!pauseStatus);
    // Event 18 must leave before the application is suspended.
    if (pauseStatus) {
        if (MultiplayerClient* client = GameNetworkManager::Client()) client->SendOutgoingCommands();
    }
}

void GamePlay::SendBackgroundEvent(bool IsBackground) {
    const OutgoingTableEvent event = OutgoingTableEvents::Background(IsBackground);
    RaiseEvent(static_cast<uint8_t>(event.Code), event.Content);
}

// Reads: CommunityCard, actorlist, CurrentPlayerTurn, potvalue, RemainTime.
void GamePlay::ResumePlayer(const ::ResumePlayer& data) {
    // Before any table description the seats need a layout and the local record to find the
    // local player by.
    if (!playerContainer) ChooseLayout();
    if (MyPlayerData.UserID.empty()) ReadMyPlayerData();
    PotAmount = data.potvalue;
    UpdatePotAmount(PotAmount);
    PlacePlayers(data.actorlist);
    CommunityCardHandler(data.CommunityCard);
    // The turn under way is the only one: a ring left from a turn that ended while the client was
    // away goes.
    for (MySeat* seat : ShownSeats()) {
        GameObject* ring = seat->PlayerTurndUI.Get();
        if (seat->SeatNumber() != data.CurrentPlayerTurn.Position && ring && ring->ActiveInHierarchy()) {
            seat->StopTurnAnnimation();
        }
    }
    // Between hands the record carries no turn: no account is named.
    if (data.CurrentPlayerTurn.DbUserId.empty()) {
        Log::Info("GamePlay: the resume names no player to act");
    } else {
        TurnHandler(data.CurrentPlayerTurn, data.RemainTime);
    }
    ShowLoader(false);
}

void GamePlay::MyconnectionLost(const std::string& reason) {
    Log::Info("GamePlay: connection lost: ", reason);
    CheckForRejoin();
}

void GamePlay::DisConnectedFromQuorix() { CheckForRejoin(); }

void GamePlay::CheckForRejoin() {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowInternetDisconnectPopUp();
}

void GamePlay::OtherPlayerconnectionLost(const RoomPlayer& player) {
    Log::Info("GamePlay: player ", player.ActorNumber, " lost the connection");
    if (TableInfo.TableType == "SitnGo") {
        if (TableInfo.IsGameStarted) return;
        Delayed::Function(Bind(this, &GamePlay::TournamentWaitMsg), SitnGoWaitDelay);
        return;
    }
    GameNetworkManager* network = GameNetworkManager::Instance;
    if (network && network->TotalPlayerInCurrentRoom() > 1) return;
    Delayed::Function(Bind(this, &GamePlay::WaitMsg), SearchingWaitDelay);
}

void GamePlay::LeaveRoom() { LeaveRoomThen(&GamePlay::OnLeaveMyRoomSuccess); }

void GamePlay::AlReadyPlayingLeave() { LeaveRoomThen(&GamePlay::OnLeaveMyRoomSuccessAlReadyPlaying); }

// The leave callbacks may come after the table view is gone, so they hold the controller weakly.
void GamePlay::LeaveRoomThen(void (GamePlay::*onSuccess)()) {
    GameNetworkManager* network = GameNetworkManager::Instance;
    if (!network) {
        Log::Warning("GamePlay: no session manager to leave the room with");
        return;
    }
    network->LeaveMyRoom(Bind(this, onSuccess), Bind(this, &GamePlay::OnLeaveMyRoomFailure),
                         Bind(this, &GamePlay::OnLeaveMyRoomProcessComplete));
}

void GamePlay::OnLeaveMyRoomSuccess() {
    GamePopup* popups = GamePopup::Instance();
    if (IsPlayerLowFund || isPlayerHighFund) {
        if (popups) {
            popups->ShowLowFundPopUp(IsPlayerLowFund ? LowFundMessage : HighFundMessage);
            popups->StopProgress();
        }
        return;
    }
    Delayed::Function(Bind(this, &GamePlay::LoadLobby), LobbyLoadDelay);
}

void GamePlay::OnLeaveMyRoomSuccessAlReadyPlaying() {
    if (IsPlayerLowFund) {
        ShowLoader(false);
        return;
    }
    Delayed::Function(Bind(this, &GamePlay::LoadLobby), AlreadyPlayingLobbyLoadDelay);
}

void GamePlay::OnLeaveMyRoomFailure() { Log::Info("GamePlay: leaving the room failed; the table stays"); }

void GamePlay::OnLeaveMyRoomProcessComplete() {
    if (GamePopup* popups = GamePopup::Instance()) popups->StopProgress();
}

void GamePlay::LoadLobby() { Engine::Current().Scenes().LoadScene(Constants::Scene_Type_Lobby); }
