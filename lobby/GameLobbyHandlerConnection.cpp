// The lobby's watch over its connection to the multiplayer service: after a loss, five network
// checks 2 seconds apart; the first that finds a network asks for a reconnect.
#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/GameLobbyHandler.h"
#include "session/GameNetworkManager.h"
#include "settings/Preferences.h"
#include "ui/GamePopup.h"

namespace {
constexpr int NetworkChecks = 5;
constexpr float SecondsBetweenChecks = 2.f;
}  // namespace

void GameLobbyHandler::MyconnectionLost(const std::string& reason) {
    Log::Info("GameLobbyHandler: connection lost (", reason, "); checking the network");
    // A second loss during a watch starts the five checks afresh; two loops would otherwise count
    // down the same counter.
    StopCoroutine(connectionCheck);
    connectionCheck = StartCoroutine(CheckConnection());
}

Routine GameLobbyHandler::CheckConnection() {
    IsReuestdToRejoin = false;
    NumberOfTryForReconnection = NetworkChecks;
    while (NumberOfTryForReconnection > 0) {
        // Counted down before the check starts, so the counter reads 4, 3, 2, 1 and then 0 during
        // the fifth check. NetUnAvailable relies on that 0 to recognise the last one.
        --NumberOfTryForReconnection;
        StartCoroutine(NetworkCheck(&GameLobbyHandler::NetAvailable, &GameLobbyHandler::NetUnAvailable));
        co_await WaitSeconds{SecondsBetweenChecks};
    }
}

void GameLobbyHandler::NetAvailable() {
    // Each check is a routine of its own and may report late, after another has succeeded. This
    // flag keeps it to one reconnect per watch; CheckConnection clears it.
    if (IsReuestdToRejoin) return;
    StopCoroutine(connectionCheck);
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->Reconnect([] {}, [](const std::string&) {});
    }
    IsReuestdToRejoin = true;
}

void GameLobbyHandler::NetUnAvailable() {
    // Failures before the last check stay silent.
    if (NumberOfTryForReconnection != 0) return;
    GamePopup* popups = GamePopup::Instance();
    GameObject* lost = popups ? popups->InternetDisconnectPopUp.Get() : nullptr;
    if (popups && !(lost && lost->ActiveSelf())) popups->ShowInternetDisconnectPopUp();
}
