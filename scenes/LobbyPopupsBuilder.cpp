#include "scenes/LobbyPopupsBuilder.h"

void BuildLobbyPopups(GameObject&, GameLobbyHandler&) {}
