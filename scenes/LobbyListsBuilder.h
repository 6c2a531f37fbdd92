#pragma once
// The lobby's panels over the carousel: the hold'em list and its buy-in popup, the sit-and-go
// list, the private table panel and its table-not-found panel, each wired into the lobby.
class GameObject;
class GameLobbyHandler;

void BuildHoldemList(GameObject& root, GameLobbyHandler& lobby);
void BuildSitAndGoList(GameObject& root, GameLobbyHandler& lobby);
void BuildPrivateTablePanels(GameObject& root, GameLobbyHandler& lobby);
