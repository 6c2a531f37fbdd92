#pragma once
// The lobby's popups (bonus, free chips, profile and avatars, buy chips with the VIP plans,
// settings, support, VIP club, info), built hidden under the lobby's popup host (a 1280 x 720
// object centred on the canvas) and handed to the popup manager by their PopupType; the store
// adapter (IAPManager), kept across screens, is made with the first lobby.
class GameObject;
class GameLobbyHandler;

void BuildLobbyPopups(GameObject& popupHost, GameLobbyHandler& lobby);
// The loader over the bonus button (the lobby's BonusOverlay), built hidden as the last child of
// `bonusButton`.
GameObject* BuildBonusOverlay(GameObject& bonusButton);
