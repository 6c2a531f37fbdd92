#include "lobby/GameLobbyHandler.h"

void GameLobbyHandler::GetPlanList() {}
void GameLobbyHandler::BuyChipsResponse(const JsonUtils::GetBuyChipsResponse&) {}
