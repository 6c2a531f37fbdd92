#pragma once
// The lobby's popups (bonus, free chips, profile and avatars, buy chips, VIP plans, settings,
// support, VIP club, info), built hidden under the lobby's popup host and handed to the popup
// manager by their PopupType.
class GameObject;
class GameLobbyHandler;

void BuildLobbyPopups(GameObject& popupHost, GameLobbyHandler& lobby);
