#pragma once
class GameObject;
class GamePopup;

// The options bar, the menu popup, the hand-history panel ("States"), the configuration panel
// and the exit question under `tableView`. The menu and the question are registered with `popups`.
void BuildTableMenus(GameObject* tableView, GamePopup& popups);
