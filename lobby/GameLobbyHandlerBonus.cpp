#include "lobby/GameLobbyHandler.h"

void GameLobbyHandler::getBonusTime() {}
void GameLobbyHandler::GetRedeemBonus() {}
void GameLobbyHandler::GetBonusData(const Object*, const std::any&) {}
void GameLobbyHandler::GetBonusRedeemData(const Object*, const std::any&) {}
void GameLobbyHandler::AddBonusCoin(const Object*, const std::any&) {}
void GameLobbyHandler::BonusData() {}
void GameLobbyHandler::BonusClick() {}
