#pragma once
class GameObject;
class GamePopup;

// The whole table view at 1280 x 720 under `parent`, with its GamePlay on the returned object
// ("TableView") and every element wired into it. Built switched off: the lobby switches it on to
// enter a table. The table's menu and exit question are registered with `popups`, the screen's
// popup manager, which the caller names because a manager built in the same scene is not awake
// yet (GamePopup::Instance() is still the previous screen's then). scenes/README.md lists the
// paths of its elements.
GameObject* BuildTableView(GameObject* parent, GamePopup& popups);
