#include "lobby/GameLobbyHandler.h"

void GameLobbyHandler::UpdateAvtarImage(const Object*, const std::any&) {}
void GameLobbyHandler::UpdateUserImage(const std::string&) {}
void GameLobbyHandler::UpdateUserProfileImage(const Object*, const std::any&) {}
